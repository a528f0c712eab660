// Leaf-2 descriptor decoding: the descriptor table, the byte rules (byte-5
// text substitution, first-match L3, last-match L1/L2), what a call keeps from
// the previous one, and real processors.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

// The table text of a descriptor byte.
std::string T(std::uint8_t byte) {
    for (const CacheDescriptorRow& row : CacheDescriptorTable()) {
        if (row.byte == byte) return std::string(row.text);
    }
    ADD_FAILURE() << "no row for byte " << int{byte};
    return {};
}

std::string Describe(const Leaf2Record& r) {
    std::string s;
    const std::string* texts[] = {&r.DescriptorText1, &r.DescriptorText2, &r.DescriptorText3, &r.DescriptorText4,
                                  &r.DescriptorText5, &r.DescriptorText6, &r.DescriptorText7};
    for (int n = 0; n < 7; ++n) s += "  DescriptorText" + std::to_string(n + 1) + " = \"" + *texts[n] + "\"\n";
    s += "  L1CodeKB = \"" + r.L1CodeKB + "\", L1DataKB = \"" + r.L1DataKB + "\", L2KB = \"" + r.L2KB +
         "\", L3KB = " + std::to_string(r.L3KB) + "\n";
    return s;
}

class Leaf2Decoding : public ::testing::Test {
protected:
    void SetUp() override { Leaf2Result = {}; }

    // Decodes a hand-made answer to leaf 2.
    static void Decode(std::uint32_t eax, std::uint32_t edx, std::uint32_t ebx = 0, std::uint32_t ecx = 0) {
        RecordedCpuid cpu;
        cpu.Set(2, 0, {eax, ebx, ecx, edx});
        ScopedCpuidSource source(cpu);
        DecodeLeaf2Descriptors();
    }

    static void DecodeRecorded(const std::string& file) {
        const RecordedCpuid cpu = test::LoadRecordedCpu(file);
        ScopedCpuidSource source(cpu);
        DecodeLeaf2Descriptors();
    }
};

TEST(CacheDescriptorTable, TextsThatAreEasyToGetWrong) {
    EXPECT_EQ(T(0x01), "01 Code TLB, 4K pages, 4 ways, 32 entries");
    EXPECT_EQ(T(0x22), "22h Code and data L3 cache, 512 KB, 4 ways (!), 64 byte lines, sectored ");
    EXPECT_EQ(T(0x23), "23h Code and data L3 cache, 1024 KB, 8 ways, 64 byte lines, sectored ");
    EXPECT_EQ(T(0x25), "25h Code and data L3 cache, 2048 KB, 8 ways, 64 byte lines, sectored");
    EXPECT_EQ(T(0x40), "40h No integrated L2 cache (P6 core) or L3 cache (P4 core)");
    EXPECT_EQ(T(0x70), "70h Trace L1 cache, 12 K\xB5OPs, 4 ways");
    EXPECT_EQ(T(0x70).size(), 36u) << "the micro sign is the single byte B5h";
    EXPECT_EQ(T(0x7B), "7bh Code and Data L2 cache, 512 KB, 8 ways, 64 byte lines, sectored");
    EXPECT_EQ(T(0x85), "85h Code and data L2 cache, 2048 KB, 8 ways, 32 byte lines");
}

// Each row's sizes must agree with what its own text says, and each text must
// begin with its own byte: a row shifted against its neighbours fails here.
TEST(CacheDescriptorTable, RowsAgreeWithTheirTexts) {
    auto contains = [](std::string_view text, const std::string& part) {
        return text.find(part) != std::string_view::npos;
    };
    int previous = -1;
    for (const CacheDescriptorRow& row : CacheDescriptorTable()) {
        SCOPED_TRACE("byte " + std::to_string(row.byte));
        EXPECT_GT(int{row.byte}, previous) << "rows ascend, one per byte";
        previous = row.byte;
        if (row.text.empty()) {
            EXPECT_TRUE(row.l1_code_kb.empty() && row.l1_data_kb.empty() && row.l2_kb.empty());
            EXPECT_NE(row.l3_kb, 0) << "a row without text only gives an L3 size";
            continue;
        }
        char key[3];
        std::snprintf(key, sizeof key, "%02X", row.byte);
        ASSERT_GE(row.text.size(), 3u);
        EXPECT_EQ(std::toupper(row.text[0]), key[0]);
        EXPECT_EQ(std::toupper(row.text[1]), key[1]);
        EXPECT_TRUE(row.text[2] == 'h' || row.text[2] == ' ');
        if (!row.l2_kb.empty()) {
            EXPECT_TRUE(contains(row.text, "L2 cache, " + std::string(row.l2_kb) + " KB,"));
        }
        if (!row.l1_data_kb.empty()) {
            EXPECT_TRUE(contains(row.text, "Data L1 cache, " + std::string(row.l1_data_kb) + " KB,"));
        }
        if (!row.l1_code_kb.empty()) {
            EXPECT_TRUE(contains(row.text, "Code L1 cache, " + std::string(row.l1_code_kb) + " KB,") ||
                        contains(row.text, "Trace L1 cache, " + std::string(row.l1_code_kb) + " K\xB5OPs,"));
        }
        if (row.l3_kb != 0) {
            EXPECT_TRUE(contains(row.text, "L3 cache, " + std::to_string(row.l3_kb) + " KB,"));
        }
    }
}

TEST(CacheDescriptorTable, L2AndL3Keys) {
    std::set<int> l2;
    std::set<std::pair<int, int>> l3;
    for (const CacheDescriptorRow& row : CacheDescriptorTable()) {
        if (!row.l2_kb.empty()) l2.insert(row.byte);
        if (row.l3_kb != 0) l3.insert({row.byte, row.l3_kb});
    }
    EXPECT_EQ(l2, (std::set<int>{0x41, 0x42, 0x43, 0x44, 0x45, 0x79, 0x7A, 0x7B, 0x7C, 0x81, 0x82, 0x83, 0x84, 0x85}));
    EXPECT_EQ(l3, (std::set<std::pair<int, int>>{{0x22, 512}, {0x23, 1024}, {0x25, 2048}, {0x29, 4096},
                                                 {0x88, 2048}, {0x89, 4096}, {0x8A, 8192}, {0x8B, 3096}}));
}

struct Leaf2Case {
    const char* what;
    std::uint32_t eax;
    std::uint32_t edx;
    Leaf2Record expected;
};

TEST_F(Leaf2Decoding, ByteRulesFromAnEmptyRecord) {
    const Leaf2Case cases[] = {
        {"P4 answer: byte-5 L2 text also in text 1, 00h changes nothing", 0x665B5001, 0x007B7040,
         {T(0x7B), T(0x5B), T(0x50), "", T(0x7B), T(0x70), T(0x40), "12", "8", "512", 0}},
        {"all zeros", 0, 0, {}},
        {"8Bh gives 3096 and no text", 0x008B0000, 0, {.L3KB = 3096}},
        {"L3: the first matching byte wins", 0x22000000, 0x29000000,
         {.DescriptorText1 = T(0x22), .DescriptorText4 = T(0x29), .L3KB = 512}},
        {"L3: a byte without text counts as a match", 0x89230000, 0,
         {.DescriptorText2 = T(0x23), .L3KB = 4096}},
        {"L3: scan runs over EAX into EDX", 0x00008A00, 0x00000088, {.L3KB = 8192}},
        {"L2: the last matching byte wins", 0x00004300, 0x00000082,
         {.DescriptorText3 = T(0x43), .DescriptorText7 = T(0x82), .L2KB = "256"}},
        {"40h has a text and no size", 0x40000000, 0, {.DescriptorText1 = T(0x40)}},
        {"byte 5 L2 replaces an unlisted byte 1", 0x60000000, 0x00420000,
         {.DescriptorText1 = T(0x42), .DescriptorText5 = T(0x42), .L2KB = "256"}},
        {"byte 5 L2 replaces a listed byte 1", 0x0C000000, 0x00850000,
         {.DescriptorText1 = T(0x85), .DescriptorText5 = T(0x85), .L1DataKB = "16", .L2KB = "2048"}},
        {"byte 5 = 40h is no L2 descriptor", 0x66000000, 0x00400000,
         {.DescriptorText1 = T(0x66), .DescriptorText5 = T(0x40), .L1DataKB = "8"}},
        {"byte 5 = L3 descriptor is no L2 descriptor", 0x0C000000, 0x00220000,
         {.DescriptorText1 = T(0x0C), .DescriptorText5 = T(0x22), .L1DataKB = "16", .L3KB = 512}},
        {"an L2 key in byte 4 or 6 is not substituted", 0x00000000, 0x79007A00,
         {.DescriptorText4 = T(0x79), .DescriptorText6 = T(0x7A), .L2KB = "256"}},
        {"L1: the last matching byte wins", 0x060A7000, 0x0C007100,
         {T(0x06), T(0x0A), T(0x70), T(0x0C), "", T(0x71), "", "16", "16", "", 0}},
        {"trace cache sizes", 0x00000000, 0x00000072, {.DescriptorText7 = T(0x72), .L1CodeKB = "32"}},
    };
    for (const Leaf2Case& c : cases) {
        SetUp();
        Decode(c.eax, c.edx);
        EXPECT_EQ(Leaf2Result, c.expected) << c.what << "\n got:\n" << Describe(Leaf2Result) << " expected:\n"
                                           << Describe(c.expected);
    }
}

TEST_F(Leaf2Decoding, RepeatCountEbxAndEcxAreNotDecoded) {
    Decode(0x00000043, 0x00000000, 0x22414270, 0x0C066685);
    EXPECT_EQ(Leaf2Result, Leaf2Record{}) << Describe(Leaf2Result);
}

TEST_F(Leaf2Decoding, Bit31OfARegisterIsNotTested) {
    Decode(0x80000000 | 0x00430000, 0x80000000 | 0x0000000C);
    EXPECT_EQ(Leaf2Result.DescriptorText2, T(0x43));
    EXPECT_EQ(Leaf2Result.DescriptorText7, T(0x0C));
    EXPECT_EQ(Leaf2Result.L2KB, "512");
}

// A second call overwrites only what it finds; L3KB is set every time.
TEST_F(Leaf2Decoding, SecondCallKeepsWhatItDoesNotFind) {
    DecodeRecorded("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    const Leaf2Record northwood{T(0x7B), T(0x5B), T(0x50), "", T(0x7B), T(0x70), T(0x40), "12", "8", "512", 0};
    ASSERT_EQ(Leaf2Result, northwood) << Describe(Leaf2Result);

    // Bloomfield: bytes 55, 03, 5A, 09, CA, 21, 2C; only 03h is in the table.
    DecodeRecorded("GenuineIntel00106A4_Bloomfield_CPUID.txt");
    Leaf2Record expected = northwood;
    expected.DescriptorText2 = T(0x03);
    EXPECT_EQ(Leaf2Result, expected) << Describe(Leaf2Result);

    DecodeRecorded("GenuineIntel00106A4_Bloomfield_CPUID.txt");
    EXPECT_EQ(Leaf2Result, expected) << "the same processor again gives the same record";
}

TEST_F(Leaf2Decoding, L3IsClearedWhenTheNextCallHasNone) {
    Decode(0x22000000, 0x00000043);
    ASSERT_EQ(Leaf2Result.L3KB, 512);
    Decode(0, 0);
    EXPECT_EQ(Leaf2Result.L3KB, 0);
    EXPECT_EQ(Leaf2Result.DescriptorText1, T(0x22));
    EXPECT_EQ(Leaf2Result.DescriptorText7, T(0x43));
    EXPECT_EQ(Leaf2Result.L2KB, "512");
}

TEST_F(Leaf2Decoding, RecordedProcessors) {
    struct Recorded {
        const char* file;
        Leaf2Record expected;
    };
    // P6-family answer 03020101 with EDX = 0C0408xx: bytes 03, 02, 01, 0C, 04, 08, xx.
    auto p6 = [](std::uint8_t l2, const char* l2_kb) {
        return Leaf2Record{T(0x03), T(0x02), T(0x01), T(0x0C), T(0x04), T(0x08), T(l2), "16", "16", l2_kb, 0};
    };
    const Recorded cases[] = {
        {"GenuineIntel0000617_P6_CPUID.txt",  // EDX 06040A42
         {T(0x03), T(0x02), T(0x01), T(0x06), T(0x04), T(0x0A), T(0x42), "8", "8", "256", 0}},
        {"GenuineIntel0000651_P2_Covington_CPUID.txt", p6(0x40, "")},  // no L2 cache
        {"GenuineIntel0000660_P2_Mendocino_CPUID.txt", p6(0x41, "128")},
        {"GenuineIntel0000673_P3_Katmai_CPUID.txt", p6(0x43, "512")},
        {"GenuineIntel0000683_P3_Coppermine_CPUID.txt", p6(0x82, "256")},
        {"GenuineIntel00006A4_P3_Cascades_CPUID.txt", p6(0x85, "2048")},
        {"GenuineIntel00006B1_P3_Tualatin_CPUID.txt", p6(0x83, "512")},
        {"GenuineIntel0000F0A_P4_Willamette_CPUID.txt",  // 665B5001 / 007A7040
         {T(0x7A), T(0x5B), T(0x50), "", T(0x7A), T(0x70), T(0x40), "12", "8", "256", 0}},
        {"GenuineIntel0000F13_P4_Willamette_CPUID.txt",  // byte 5 = 39h is not in the table
         {T(0x66), T(0x5B), T(0x50), "", "", T(0x70), T(0x40), "12", "8", "", 0}},
        {"GenuineIntel0000F24_P4_Northwood_CPUID.txt",
         {T(0x7B), T(0x5B), T(0x50), "", T(0x7B), T(0x70), T(0x40), "12", "8", "512", 0}},
        {"GenuineIntel0000F34_P4_Prescott_CPUID.txt",  // byte 1 = 60h is not in the table: no L1 data size
         {T(0x7C), T(0x5B), T(0x50), "", T(0x7C), T(0x70), T(0x40), "12", "", "1024", 0}},
        {"GenuineIntel0000F41_P4_Prescott_CPUID.txt",  // 605B5101 / 003C7040
         {"", T(0x5B), T(0x51), "", "", T(0x70), T(0x40), "12", "", "", 0}},
        {"GenuineIntel00006F6_Conroe_CPUID.txt", {}},  // 05, B0, B1, 2C, B4, 30, 49: none listed
        {"GenuineIntel00106A4_Bloomfield_CPUID.txt", {.DescriptorText2 = T(0x03)}},
        {"CyrixInstead0000540_MediaGXm_CPUID.txt",  // 00007001 / 00000080: 70h read as a trace cache
         {.DescriptorText3 = T(0x70), .L1CodeKB = "12"}},
        {"AuthenticAMD0100F22_K10_Agena_CPUID.txt", {}},  // leaf 2 all zeros
    };
    for (const Recorded& c : cases) {
        SetUp();
        DecodeRecorded(c.file);
        EXPECT_EQ(Leaf2Result, c.expected) << c.file << "\n got:\n" << Describe(Leaf2Result) << " expected:\n"
                                           << Describe(c.expected);
    }
}

}  // namespace
}  // namespace quintrel
