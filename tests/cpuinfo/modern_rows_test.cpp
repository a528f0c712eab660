// Processors the modern table tells apart by brand string or by what they
// report where the signature cannot: made answers with the signature, brand
// string and the leaves that decide, as the vendors document the products.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpuinfo/identify.h"
#include "cpuinfo/made_processor.h"

namespace quintrel {
namespace {

struct Leaf {
    std::uint32_t leaf;
    CpuidRegisters answer;
};

// A processor with leaves 0 to 5 (zeros where not given), the brand string
// in 80000002h-80000004h, and `leaves` on top.
RecordedCpuid Made(const std::string& vendor, std::uint32_t eax1, const std::string& brand,
                   const std::vector<Leaf>& leaves) {
    RecordedCpuid cpu;
    cpu.Set(0, 0, test::VendorLeaf(vendor, 5));
    cpu.Set(1, 0, {eax1, 0, 0, 0});
    cpu.Set(0x80000000, 0, {0x80000008, 0, 0, 0});
    char bytes[48] = {};
    brand.copy(bytes, sizeof bytes);
    for (std::uint32_t i = 0; i < 3; ++i) cpu.Set(0x80000002 + i, 0, test::TextRegisters(bytes + 16 * i));
    for (const Leaf& leaf : leaves) cpu.Set(leaf.leaf, 0, leaf.answer);
    return cpu;
}

// Leaf-1 EAX of a display family and model (families above 15 through the
// extended family).
constexpr std::uint32_t Eax1(std::uint32_t family, std::uint32_t model, std::uint32_t stepping) {
    const std::uint32_t base_family = family >= 15 ? 15 : family;
    const std::uint32_t extended_family = family >= 15 ? family - 15 : 0;
    return (extended_family << 20) | ((model >> 4) << 16) | (base_family << 8) | ((model & 0xF) << 4) | stepping;
}

TEST(ModernRows, SplitByBrandStringOrWhatTheProcessorReports) {
    struct Case {
        const char* what;
        const char* vendor;
        std::uint32_t eax1;
        const char* brand;
        std::vector<Leaf> leaves;
        const char* name;
        const char* codename;
        const char* microarchitecture;
    };
    constexpr std::uint32_t kDca = 1u << 18;  // leaf 1 ECX
    const char* kEngineeringSample = "Genuine Intel(R) CPU                  @ 2.13GHz";
    const char* kE6400 = "Intel(R) Core(TM)2 CPU          6400  @ 2.13GHz";
    const Case cases[] = {
        {"Arrow Lake-U", "GenuineIntel", Eax1(6, 0xB5, 0), "Intel(R) Core(TM) Ultra 5 225U", {},
         "Core Ultra 5", "Arrow Lake-U", "Redwood Cove + Crestmont"},
        {"Arrow Lake-S beside it", "GenuineIntel", Eax1(6, 0xC6, 2), "Intel(R) Core(TM) Ultra 9 285K", {},
         "Core Ultra 9", "Arrow Lake", "Lion Cove + Skymont"},
        {"Bartlett Lake, performance cores only", "GenuineIntel", Eax1(6, 0xD7, 0), "Intel(R) Core(TM) 9 273PQE", {},
         "Core 9", "Bartlett Lake", "Raptor Cove"},
        {"Threadripper 9000", "AuthenticAMD", Eax1(26, 0x08, 1), "AMD Ryzen Threadripper PRO 9995WX 96-Cores", {},
         "Ryzen Threadripper PRO", "Shimada Peak", "Zen 5"},
        {"Turin beside it", "AuthenticAMD", Eax1(26, 0x02, 1), "AMD EPYC 9655 96-Core Processor", {},
         "EPYC", "Turin", "Zen 5"},
        {"Core 2 Duo E6400", "GenuineIntel", Eax1(6, 0x0F, 6), kE6400, {{5, {0x40, 0x40, 3, 0x00000020}}},
         "Core 2", "Conroe", "Core"},
        {"a desktop engineering sample", "GenuineIntel", Eax1(6, 0x0F, 6), kEngineeringSample,
         {{5, {0x40, 0x40, 3, 0x00000220}}}, "Core 2", "Conroe", "Core"},
        {"a mobile engineering sample (C3 sub-states)", "GenuineIntel", Eax1(6, 0x0F, 6), kEngineeringSample,
         {{5, {0x40, 0x40, 3, 0x00022220}}}, "Core 2", "Merom", "Core"},
        {"a Xeon DP engineering sample (direct cache access)", "GenuineIntel", Eax1(6, 0x0F, 4), kEngineeringSample,
         {{1, {Eax1(6, 0x0F, 4), 0, kDca, 0}}, {4, {0x04000121, 0x01C0003F, 0x3F, 1}}}, "Xeon", "Woodcrest", "Core"},
        {"a four-core engineering sample", "GenuineIntel", Eax1(6, 0x0F, 7), kEngineeringSample,
         {{4, {0x0C000121, 0x01C0003F, 0x3F, 1}}}, "Core 2 Quad", "Kentsfield", "Core"},
        {"Xeon 7140M: its brand names no model, its 16 MB L3 tells", "GenuineIntel", Eax1(15, 6, 8),
         "Intel(R) Xeon(TM) CPU 3.40GHz", {{2, {0x605B5001, 0, 0, 0x007C704D}}}, "Xeon", "Tulsa", "NetBurst"},
        {"Xeon 5080 beside it: no L3", "GenuineIntel", Eax1(15, 6, 4), "Intel(R) Xeon(TM) CPU 3.73GHz",
         {{2, {0x605B5001, 0, 0, 0x007D7040}}}, "Xeon", "Dempsey", "NetBurst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Identification id = Identify(Made(c.vendor, c.eax1, c.brand, c.leaves));
        ASSERT_EQ(id.path, IdentificationPath::Modern);
        ASSERT_TRUE(id.modern.has_value());
        EXPECT_EQ(id.modern->name, c.name);
        EXPECT_EQ(id.modern->codename, c.codename);
        EXPECT_EQ(id.modern->microarchitecture, c.microarchitecture);
    }
}

TEST(ModernRows, IntelCachesFromTheDescriptorsWhereLeaf4IsSilent) {
    struct Case {
        const char* what;
        std::uint32_t eax1;
        std::vector<Leaf> leaves;
        CacheSizes caches;
    };
    const Case cases[] = {
        // Descriptors 60h (16 KB data), 7Ch (1 MB L2), 4Dh (16 MB L3); 70h
        // is a trace cache of micro-ops, not a size in KB.
        {"Tulsa, no leaf 4", Eax1(15, 6, 8), {{2, {0x605B5001, 0, 0, 0x007C704D}}}, {0, 16, 1024, 16384}},
        // 49h: an L3 on the Xeon MP of family 0Fh, model 6 ...
        {"49h on the Xeon MP", Eax1(15, 6, 8), {{2, {0x00004901, 0, 0, 0}}}, {0, 0, 0, 4096}},
        // ... and an L2 elsewhere.
        {"49h on a Core 2", Eax1(6, 0x0F, 6), {{2, {0x00004901, 0, 0, 0}}}, {0, 0, 4096, 0}},
        // A register with bit 31 set holds no descriptors.
        {"a register without descriptors", Eax1(15, 6, 8), {{2, {0x00000001, 0, 0, 0x8000004D}}}, {0, 0, 0, 0}},
        // Only the L2 from 80000006h ECX bits 31-16.
        {"80000006h alone", Eax1(6, 0x15, 0), {{0x80000006, {0, 0, 0x01002040, 0}}}, {0, 0, 256, 0}},
        // Leaf 4's first sub-leaf alone: the rest from the descriptors.
        {"leaf 4 in part", Eax1(6, 0x1A, 4),
         {{2, {0x55035A01, 0x00F0B2E4, 0, 0x09CA212C}}, {4, {0x1C004121, 0x01C0003F, 0x3F, 0}}},
         {32, 32, 256, 8192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedCpuid cpu = Made("GenuineIntel", c.eax1, "", c.leaves);
        const Identification id = Identify(cpu);
        EXPECT_EQ(id.caches, c.caches);
    }
}

// Whether a processor is named never depends on its traits: every row that
// asks for them has one without them for the same processors after it, so
// the path rule, which looks at signature and brand alone, agrees with the
// identification.
TEST(ModernRows, EveryRowWithTraitsHasOneWithoutAfterIt) {
    const auto rows = ModernProcessorTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ModernRow& row = rows[i];
        if (row.traits == 0) continue;
        SCOPED_TRACE(std::string(row.codename));
        bool covered = false;
        for (std::size_t j = i + 1; j < rows.size() && !covered; ++j) {
            const ModernRow& later = rows[j];
            covered = later.traits == 0 && later.vendor == row.vendor && later.family == row.family &&
                      later.model_first <= row.model_first && later.model_last >= row.model_last &&
                      later.stepping_first <= row.stepping_first && later.stepping_last >= row.stepping_last &&
                      (later.brand.empty() || later.brand == row.brand);
        }
        EXPECT_TRUE(covered);
    }
}

}  // namespace
}  // namespace quintrel
