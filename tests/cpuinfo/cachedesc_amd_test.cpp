// Extended leaves 80000005h and 80000006h in AMD's layout: field positions,
// the associativity columns, what a call keeps, and real processors.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

constexpr std::uint32_t kL1Leaf = 0x80000005;
constexpr std::uint32_t kL2Leaf = 0x80000006;

std::string Describe(const AmdL1Record& r) {
    return "{" + r.L1DtlbLargeAssoc + " " + r.L1DtlbLargeEntries + " " + r.L1ItlbLargeAssoc + " " +
           r.L1ItlbLargeEntries + " | " + r.L1DtlbAssoc + " " + r.L1DtlbEntries + " " + r.L1ItlbAssoc + " " +
           r.L1ItlbEntries + " | " + r.L1DataSizeKB + " " + r.L1DataAssoc + " " + r.L1DataLinesPerTag + " " +
           r.L1DataLineSize + " | " + r.L1CodeSizeKB + " " + r.L1CodeAssoc + " " + r.L1CodeLinesPerTag + " " +
           r.L1CodeLineSize + " | \"" + r.L1DataAssocText + "\" \"" + r.L1CodeAssocText + "\"}";
}

std::string Describe(const AmdL2Record& r) {
    return "{" + r.L2DtlbAssoc + " " + r.L2DtlbEntries + " " + r.L2ItlbAssoc + " " + r.L2ItlbEntries + " | " +
           r.L2SizeKB + " " + r.L2Assoc + " " + r.L2LinesPerTag + " " + r.L2LineSize + " | \"" + r.L2DtlbAssocText +
           "\" \"" + r.L2ItlbAssocText + "\" \"" + r.L2AssocText + "\"}";
}

class AmdDecoding : public ::testing::Test {
protected:
    void SetUp() override {
        AmdL1Result = {};
        AmdL2Result = {};
    }

    static void DecodeL1(const CpuidRegisters& regs) {
        RecordedCpuid cpu;
        cpu.Set(kL1Leaf, 0, regs);
        ScopedCpuidSource source(cpu);
        DecodeAmdL1Info();
    }

    static void DecodeL2(const CpuidRegisters& regs) {
        RecordedCpuid cpu;
        cpu.Set(kL2Leaf, 0, regs);
        ScopedCpuidSource source(cpu);
        DecodeAmdL2Info();
    }

    static void DecodeRecorded(const std::string& file) {
        const RecordedCpuid cpu = test::LoadRecordedCpu(file);
        ScopedCpuidSource source(cpu);
        DecodeAmdL1Info();
        DecodeAmdL2Info();
    }
};

TEST_F(AmdDecoding, L1DataCacheExample) {
    DecodeL1({0, 0, 0x40020140, 0});
    EXPECT_EQ(AmdL1Result.L1DataSizeKB, "64");
    EXPECT_EQ(AmdL1Result.L1DataAssoc, "2");
    EXPECT_EQ(AmdL1Result.L1DataAssocText, "2-Way");
    EXPECT_EQ(AmdL1Result.L1DataLinesPerTag, "1");
    EXPECT_EQ(AmdL1Result.L1DataLineSize, "64");
    EXPECT_EQ(AmdL1Result.L1CodeAssocText, "Disabled") << "EDX bits 23-16 = 0";
}

TEST_F(AmdDecoding, L1AssociativityFFhKeepsTheText) {
    DecodeL1({0, 0, 0x40040140, 0x40080140});
    ASSERT_EQ(AmdL1Result.L1DataAssocText, "4-Way");
    ASSERT_EQ(AmdL1Result.L1CodeAssocText, "8-Way");
    DecodeL1({0, 0, 0x40FF0140, 0x40FF0140});
    EXPECT_EQ(AmdL1Result.L1DataAssoc, "255");
    EXPECT_EQ(AmdL1Result.L1CodeAssoc, "255");
    EXPECT_EQ(AmdL1Result.L1DataAssocText, "4-Way");
    EXPECT_EQ(AmdL1Result.L1CodeAssocText, "8-Way");
}

TEST_F(AmdDecoding, L2CacheExamples) {
    DecodeL2({0, 0, 0x01008140, 0});
    EXPECT_EQ(AmdL2Result.L2SizeKB, "256");
    EXPECT_EQ(AmdL2Result.L2AssocText, "16-Way");
    EXPECT_EQ(AmdL2Result.L2LinesPerTag, "1");
    EXPECT_EQ(AmdL2Result.L2LineSize, "64");
    DecodeL2({0, 0, 0, 0});
    EXPECT_EQ(AmdL2Result.L2SizeKB, "0");
    EXPECT_EQ(AmdL2Result.L2AssocText, "L2 Off");
}

// Every field at its own bit position, with a distinct value in each.
TEST_F(AmdDecoding, FieldPositions) {
    DecodeL1({0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00});
    const AmdL1Record l1{"17",  "34",  "51",  "68",  "85",  "102", "119", "136", "153",
                         "170", "187", "204", "221", "238", "255", "0",   "",    ""};
    EXPECT_EQ(AmdL1Result, l1) << Describe(AmdL1Result);

    DecodeL2({0xFFFFFFFF, 0x9ABCDEF0, 0xFEDCBA98, 0xFFFFFFFF});  // EAX and EDX are not decoded
    const AmdL2Record l2{"9", "2748", "13", "3824", "65244", "11", "10", "152", "", "", ""};
    EXPECT_EQ(AmdL2Result, l2) << Describe(AmdL2Result);

    DecodeL2({0, 0x0FFF0FFF, 0xFFFF0FFF, 0});
    EXPECT_EQ(AmdL2Result, (AmdL2Record{"0", "4095", "0", "4095", "65535", "0", "15", "255", "L2 Off", "L2 Off",
                                        "L2 Off"}))
        << Describe(AmdL2Result);
}

// Each column against every value it can meet; a value without a text leaves
// the previous text.
TEST_F(AmdDecoding, AssociativityColumns) {
    const std::map<std::uint32_t, std::string> l1_data{
        {2, "2-Way"}, {4, "4-Way"}, {6, "6-Way"}, {8, "8-Way"}, {15, "Full-Way"}};
    std::map<std::uint32_t, std::string> l1_code = l1_data;
    l1_code[0] = "Disabled";
    const std::map<std::uint32_t, std::string> l2{{0, "L2 Off"}, {1, "Direct mapped"}, {2, "2-Way"},
                                                  {4, "4-Way"},  {6, "8-Way"},         {8, "16-Way"},
                                                  {15, "Full-Way"}};
    auto expect = [](const std::map<std::uint32_t, std::string>& column, std::uint32_t value) {
        auto it = column.find(value);
        return it != column.end() ? it->second : std::string("previous");
    };

    for (std::uint32_t v = 0; v <= 0xFF; ++v) {
        AmdL1Result.L1DataAssocText = "previous";
        AmdL1Result.L1CodeAssocText = "previous";
        DecodeL1({0, 0, 0x40000140 | (v << 16), 0x40000140 | (v << 16)});
        EXPECT_EQ(AmdL1Result.L1DataAssocText, expect(l1_data, v)) << "L1 data, value " << v;
        EXPECT_EQ(AmdL1Result.L1CodeAssocText, expect(l1_code, v)) << "L1 code, value " << v;
    }
    for (std::uint32_t v = 0; v <= 0xF; ++v) {
        AmdL2Result.L2DtlbAssocText = "previous";
        AmdL2Result.L2ItlbAssocText = "previous";
        AmdL2Result.L2AssocText = "previous";
        DecodeL2({0, (v << 28) | 0x02000200 | (v << 12), 0x01000140 | (v << 12), 0});
        EXPECT_EQ(AmdL2Result.L2DtlbAssocText, expect(l2, v)) << "L2 data TLB, code " << v;
        EXPECT_EQ(AmdL2Result.L2ItlbAssocText, expect(l2, v)) << "L2 code TLB, code " << v;
        EXPECT_EQ(AmdL2Result.L2AssocText, expect(l2, v)) << "L2 cache, code " << v;
        EXPECT_EQ(AmdL2Result.L2Assoc, std::to_string(v));
    }
}

TEST_F(AmdDecoding, SecondCallKeepsTextsWithoutAMatch) {
    DecodeRecorded("AuthenticAMD0000644_K7_Thunderbird_CPUID.txt");
    ASSERT_EQ(AmdL1Result.L1DataAssocText, "2-Way");
    // Turin: L1 data 48 KB with 12 ways (0Ch, not in the table), L1 code 8 ways.
    DecodeRecorded("AuthenticAMD0B00F21_K20_Turin_01_CPUID.txt");
    EXPECT_EQ(AmdL1Result.L1DataSizeKB, "48");
    EXPECT_EQ(AmdL1Result.L1DataAssoc, "12");
    EXPECT_EQ(AmdL1Result.L1DataAssocText, "2-Way") << "kept from the Thunderbird";
    EXPECT_EQ(AmdL1Result.L1CodeAssocText, "8-Way");

    // An L2 code without a text keeps the previous text; the numbers change.
    DecodeL2({0, 0xA000A000, 0x0000A000, 0});
    EXPECT_EQ(AmdL2Result.L2SizeKB, "0");
    EXPECT_EQ(AmdL2Result.L2Assoc, "10");
    EXPECT_EQ(AmdL2Result.L2AssocText, "16-Way");
    EXPECT_EQ(AmdL2Result.L2DtlbAssocText, "8-Way");
    EXPECT_EQ(AmdL2Result.L2ItlbAssocText, "4-Way");
}

TEST_F(AmdDecoding, RecordedProcessors) {
    struct Recorded {
        const char* file;
        AmdL1Record l1;
        AmdL2Record l2;
    };
    // K7 80000005h: 0408FF08-FFxxFF10-40020140-40020140, xx = L1 data TLB entries.
    auto k7_l1 = [](const char* dtlb_entries) {
        return AmdL1Record{"4",  "8", "255", "8",  "255", dtlb_entries, "255", "16",    "64",
                           "2",  "1", "64",  "64", "2",   "1",          "64",  "2-Way", "2-Way"};
    };
    const AmdL1Record k6_l1{"0",  "0", "0",  "0",  "2", "128", "1",  "64",    "32",
                            "2",  "2", "32", "32", "2", "2",   "32", "2-Way", "2-Way"};
    const Recorded cases[] = {
        {"AuthenticAMD0000562_K6_CPUID.txt",  // 80000006h not recorded: reads zeros
         k6_l1,
         {"0", "0", "0", "0", "0", "0", "0", "0", "L2 Off", "L2 Off", "L2 Off"}},
        {"AuthenticAMD0000591_K6_Sharptooth_CPUID.txt",  // 80000006h ECX 01004220
         k6_l1,
         {"0", "0", "0", "0", "256", "4", "2", "32", "L2 Off", "L2 Off", "4-Way"}},
        {"AuthenticAMD0000630_K7_Spitfire_CPUID.txt",  // ECX 00018140: the part reports a 1 KB L2
         k7_l1("24"),
         {"4", "256", "4", "256", "1", "8", "1", "64", "4-Way", "4-Way", "16-Way"}},
        {"AuthenticAMD0000644_K7_Thunderbird_CPUID.txt",  // 41004100 / 01008140
         k7_l1("24"),
         {"4", "256", "4", "256", "256", "8", "1", "64", "4-Way", "4-Way", "16-Way"}},
        {"AuthenticAMD00006A0_K7_Barton_CPUID.txt",  // 41004100 / 02008140
         k7_l1("32"),
         {"4", "256", "4", "256", "512", "8", "1", "64", "4-Way", "4-Way", "16-Way"}},
        {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt",  // FF08FF08-FF20FF20-40020140-40020140; 42004200 / 02008140
         {"255", "8", "255", "8", "255", "32", "255", "32", "64", "2", "1", "64", "64", "2", "1", "64", "2-Way",
          "2-Way"},
         {"4", "512", "4", "512", "512", "8", "1", "64", "4-Way", "4-Way", "16-Way"}},
        {"AuthenticAMD0600F01_K15_Bulldozer_CPUID.txt",  // FF20FF18-FF20FF30-10040140-40020140; 64004200 / 08008140
         {"255", "32", "255", "24", "255", "32", "255", "48", "16", "4", "1", "64", "64", "2", "1", "64", "4-Way",
          "2-Way"},
         {"6", "1024", "4", "512", "2048", "8", "1", "64", "8-Way", "4-Way", "16-Way"}},
    };
    for (const Recorded& c : cases) {
        SetUp();
        DecodeRecorded(c.file);
        EXPECT_EQ(AmdL1Result, c.l1) << c.file << "\n got      " << Describe(AmdL1Result) << "\n expected "
                                     << Describe(c.l1);
        EXPECT_EQ(AmdL2Result, c.l2) << c.file << "\n got      " << Describe(AmdL2Result) << "\n expected "
                                     << Describe(c.l2);
    }
}

// Without CPUID the seam answers zeros; the decoders read them like any answer.
TEST_F(AmdDecoding, ProcessorWithoutCpuid) {
    RecordedCpuid cpu;
    cpu.SetAvailable(false);
    cpu.Set(kL1Leaf, 0, {0x11111111, 0x11111111, 0x11111111, 0x11111111});
    ScopedCpuidSource source(cpu);
    Leaf2Result = {};
    DecodeLeaf2Descriptors();
    DecodeAmdL1Info();
    DecodeAmdL2Info();
    EXPECT_EQ(Leaf2Result, Leaf2Record{});
    EXPECT_EQ(AmdL1Result.L1DataSizeKB, "0");
    EXPECT_EQ(AmdL1Result.L1CodeAssocText, "Disabled");
    EXPECT_EQ(AmdL1Result.L1DataAssocText, "");
    EXPECT_EQ(AmdL2Result, (AmdL2Record{"0", "0", "0", "0", "0", "0", "0", "0", "L2 Off", "L2 Off", "L2 Off"}));
}

TEST(ParseHexOrZero, Texts) {
    const struct {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"1F", 31},
        {"1f", 31},
        {"0", 0},
        {"00", 0},
        {"0A", 10},
        {"0100", 256},
        {"FFFF", 65535},
        {"000000001F", 31},
        {"7FFFFFFF", 0x7FFFFFFF},
        {"", 0},
        {"XY", 0},
        {"1G", 0},
        {" 1F", 0},
        {"1F ", 0},
        {"+1F", 0},
        {"-1", 0},
        {"0x1F", 0},
        {"$1F", 0},
        {std::string("1\0F", 3), 0},
        {"\xB5", 0},
        {"80000000", 0},   // beyond a signed 32-bit value
        {"FFFFFFFF", 0},
        {"123456789", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHexOrZero(c.text), c.value) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace quintrel
