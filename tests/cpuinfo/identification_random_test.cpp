// Random register values through every operation of the identification
// layer: each text must be one the tables hold, a number where a number is
// due, or empty. Run it in the sanitizer build as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/identify.h"
#include "made_processor.h"

namespace quintrel {
namespace {

constexpr int kRounds = 100000;

const char* const kVendors[] = {
    "GenuineIntel", "AuthenticAMD", "CyrixInstead", "CentaurHauls",
    "RiseRiseRise", "NexGenDriven", "UMC UMC UMC ", "UMC UMC UMC",
};

bool OneOf(const std::set<std::string>& texts, const std::string& text) {
    return text.empty() || texts.count(text) > 0;
}

TEST(IdentificationRandom, EveryTextComesFromTheTables) {
    const std::set<std::string> names = ProcessorNameTexts();
    const std::set<std::string> codenames = ProcessorCodenameTexts();
    const std::set<std::string> technologies = ProcessTechnologyTexts();
    const std::set<std::string> steppings = SteppingNameTexts();
    const std::set<std::string> platforms = PlatformTexts();
    const std::set<std::string> form_factors = FormFactorTexts();
    const std::set<std::string> classes = {"IA-64", "X86-64-(AA64)", "X86-(IA32)"};
    const std::set<std::string> vendor_names(std::begin(kVendors), std::end(kVendors));

    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto next = [&] { return static_cast<std::uint32_t>(random()); };
    auto regs = [&] { return CpuidRegisters{next(), next(), next(), next()}; };

    cls_id.PlatformText.clear();
    cls_id.FormFactorText.clear();
    for (int round = 0; round < kRounds; ++round) {
        RecordedCpuid cpu;
        const std::uint32_t pick = next() % 12;
        if (pick < std::size(kVendors)) {
            cpu.Set(0, 0, test::VendorLeaf(kVendors[pick], next()));
        } else {
            cpu.Set(0, 0, regs());  // any twelve bytes, NULs and all
        }
        cpu.Set(1, 0, regs());
        // The highest extended leaf: random, in the extended range, or none.
        const std::uint32_t highest = next() % 3 == 0 ? next() : 0x80000000u + next() % 8;
        cpu.Set(0x80000000, 0, {highest, next(), next(), next()});
        for (std::uint32_t leaf = 0x80000001; leaf <= 0x80000004; ++leaf) cpu.Set(leaf, 0, regs());
        if (next() % 50 == 0) cpu.SetAvailable(false);
        ScopedCpuidSource source(cpu);

        // The page's order of calls.
        const std::string name = ProcessorName();
        ReadMaxBasicLeaf();
        const std::string instruction_set = InstructionSetClass();
        const std::string vendor = ReadVendorString();
        const std::string codename = ProcessorCodename();
        PackageInfo();
        const std::string technology = ProcessTechnology();
        const std::string stepping = SteppingName();
        ReadExtendedFeatures();
        const std::string brand = ReadBrandString();
        ReadFeatureFlags();

        if (!OneOf(names, name) || !OneOf(codenames, codename) || !OneOf(technologies, technology) ||
            !OneOf(platforms, cls_id.PlatformText) || !OneOf(form_factors, cls_id.FormFactorText)) {
            ADD_FAILURE() << "round " << round << ": a text no table holds: [" << name << "] [" << codename
                          << "] [" << technology << "] [" << cls_id.PlatformText << "] ["
                          << cls_id.FormFactorText << "]";
            break;
        }
        const bool named_stepping = vendor == "GenuineIntel" || vendor == "AuthenticAMD";
        const bool stepping_ok = named_stepping ? (steppings.count(stepping) > 0 ||
                                                   stepping == std::to_string(cls_id.Stepping))
                                                : stepping.empty();
        const bool known_vendor = vendor_names.count(vendor) > 0;
        const bool silent_vendor = known_vendor || (name.empty() && codename.empty() && technology.empty());
        const bool vendor_ok = cpu.Available() ? vendor.size() == 12 : vendor == "unknown";
        const bool numbers_ok = cls_id.Family >= 0 && cls_id.Family <= 15 && cls_id.Model >= 0 &&
                                cls_id.Model <= 15 && cls_id.Stepping >= 0 && cls_id.Stepping <= 15 &&
                                cls_id.ProcessorType >= 0 && cls_id.ProcessorType <= 15 &&
                                cls_id.BrandIndex >= 0 && cls_id.BrandIndex <= 15 &&
                                cls_id.ExtendedFamily >= 0 && cls_id.ExtendedFamily <= 15 &&
                                cpuid.ExtSigFamily >= 0 && cpuid.ExtSigFamily <= 15 &&
                                cpuid.ExtSigModel >= 0 && cpuid.ExtSigModel <= 15 &&
                                cpuid.ExtSigStepping >= 0 && cpuid.ExtSigStepping <= 15;
        const bool keys_ok = FamilyModelKey() == std::to_string(cls_id.Family) + std::to_string(cls_id.Model) &&
                             SignatureKey() == FamilyModelKey() + std::to_string(cls_id.Stepping);
        const bool brand_ok = brand.size() <= 48 && brand.find('\0') == std::string::npos;
        if (!stepping_ok || !silent_vendor || !vendor_ok || !numbers_ok || !keys_ok || !brand_ok ||
            !classes.count(instruction_set)) {
            ADD_FAILURE() << "round " << round << ": stepping [" << stepping << "] ok " << stepping_ok
                          << ", vendor " << vendor_ok << " / " << silent_vendor << ", numbers " << numbers_ok
                          << ", keys " << keys_ok << ", brand " << brand_ok << ", class [" << instruction_set
                          << "]";
            break;
        }
    }
}

// Random answers, including the cache leaves, through Identify: the path is
// the one rule's, every modern text is a row's or "unknown", the cache sizes
// fit 32 bits of KB, the brand has no NUL, and the legacy module values are
// left as they were.
TEST(IdentificationRandom, TheValueHoldsOnlyWhatTheTablesAndLeavesGive) {
    std::set<std::string> codenames = {"unknown"}, microarchitectures = {"unknown"}, processes = {""};
    for (const ModernRow& row : ModernProcessorTable()) {
        codenames.emplace(row.codename.empty() ? "unknown" : row.codename);
        microarchitectures.emplace(row.microarchitecture);
        processes.emplace(row.process);
    }
    const char* const vendors[] = {"GenuineIntel", "AuthenticAMD", "HygonGenuine", "CentaurHauls", "  Shanghai  ",
                                   "CyrixInstead"};
    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    auto next = [&] { return static_cast<std::uint32_t>(random()); };
    auto regs = [&] { return CpuidRegisters{next(), next(), next(), next()}; };

    cls_id = ClsIdUnit{};
    cls_id.PlatformText = "(kept)";
    const ClsIdUnit before = cls_id;
    for (int round = 0; round < kRounds / 4; ++round) {
        RecordedCpuid cpu;
        const std::uint32_t pick = next() % 8;
        const std::uint32_t max_basic = next() % 4 == 0 ? next() : next() % 8;
        if (pick < std::size(vendors)) {
            cpu.Set(0, 0, test::VendorLeaf(vendors[pick], max_basic));
        } else {
            cpu.Set(0, 0, regs());
        }
        // A plausible signature most of the time, so that the table's rows are reached.
        CpuidRegisters leaf1 = regs();
        if (next() % 2 == 0) leaf1.eax &= 0x0FFF0FFF;
        cpu.Set(1, 0, leaf1);
        // Leaf 4 and 8000001Dh: sub-leaves with random descriptions, a zero
        // type anywhere (sub-leaf 0 included), or none at all.
        for (const std::uint32_t leaf : {0x4u, 0x8000001Du}) {
            const std::uint32_t count = next() % 6;
            for (std::uint32_t sub = 0; sub < count; ++sub) cpu.Set(leaf, sub, regs());
        }
        const std::uint32_t highest = next() % 3 == 0 ? next() : 0x80000000u + next() % 0x20;
        cpu.Set(0x80000000, 0, {highest, next(), next(), next()});
        for (std::uint32_t leaf = 0x80000001; leaf <= 0x80000006; ++leaf) {
            if (next() % 8 != 0) cpu.Set(leaf, 0, regs());  // sometimes missing
        }
        if (next() % 50 == 0) cpu.SetAvailable(false);

        const Identification id = Identify(cpu);
        const bool path_ok = id.path == (cpu.Available() ? IdentificationPathOf(id.vendor, id.signature, id.brand)
                                                         : IdentificationPath::Legacy);
        const bool modern_ok =
            (id.path == IdentificationPath::Legacy) != id.modern.has_value() &&
            (!id.modern || (codenames.count(id.modern->codename) && microarchitectures.count(id.modern->microarchitecture) &&
                            processes.count(id.modern->process) && !id.modern->name.empty()));
        const std::uint32_t limit = 0x7FFFFFFF;
        const bool caches_ok = id.caches.l1_code_kb <= limit && id.caches.l1_data_kb <= limit &&
                               id.caches.l2_kb <= limit && id.caches.l3_kb <= limit &&
                               (id.cache_leaves != CacheLeaves::None || id.caches == CacheSizes{});
        const bool brand_ok = id.brand.size() <= 48 && id.brand.find('\0') == std::string::npos;
        const bool signature_ok = id.signature == SignatureOf(id.leaf1_eax) && id.signature.family <= 15 + 255 &&
                                  id.signature.model <= 255;
        const bool state_ok = cls_id.PlatformText == before.PlatformText && cls_id.Family == before.Family;
        if (!path_ok || !modern_ok || !caches_ok || !brand_ok || !signature_ok || !state_ok) {
            ADD_FAILURE() << "round " << round << ": path " << path_ok << ", modern " << modern_ok << ", caches "
                          << caches_ok << ", brand " << brand_ok << ", signature " << signature_ok << ", state "
                          << state_ok;
            break;
        }
    }
}

// Cache leaves and brand texts that a sound processor does not give.
TEST(IdentificationRandom, BadCacheLeavesAndBrandsGiveClearResults) {
    struct Case {
        const char* what;
        const char* vendor;
        std::uint32_t leaf;  // 4 or 8000001Dh
        CpuidRegisters subleaf0;
        CacheSizes want;
    };
    // Leaf 4 EBX: ways-1 (31-22), partitions-1 (21-12), line-1 (11-0); ECX sets-1.
    const Case cases[] = {
        {"type 0 at sub-leaf 0", "GenuineIntel", 4, {0x00000120, 0x01C0003F, 0x3F, 0}, {}},
        {"every field at its largest: more than 64 bits", "GenuineIntel", 4,
         {0x00000063, 0xFFFFFFFF, 0xFFFFFFFF, 0}, {}},
        {"more KB than 32 bits hold", "GenuineIntel", 4, {0x00000063, 0xFFC00FFF, 0x0FFFFFFF, 0}, {}},
        {"an L1 data cache of 48 KB", "GenuineIntel", 4, {0x00000021, 0x02C0003F, 0x3F, 0}, {0, 48, 0, 0}},
        {"8000001Dh without the topology flag", "AuthenticAMD", 0x8000001D, {0x00000021, 0x01C0003F, 0x3F, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedCpuid cpu = test::MadeProcessor(c.vendor, test::Signature(6, 0xF, 1));
        cpu.Set(0, 0, test::VendorLeaf(c.vendor, 4));
        cpu.Set(0x80000000, 0, {0x8000001D, 0, 0, 0});
        cpu.Set(c.leaf, 0, c.subleaf0);
        EXPECT_EQ(Identify(cpu).caches, c.want);
    }

    // 80000006h EDX bits 31-18 count the L3 in 512 KB units.
    RecordedCpuid amd = test::MadeProcessor("AuthenticAMD", test::Signature(15, 2, 2, 1));
    amd.Set(0x80000000, 0, {0x80000006, 0, 0, 0});
    amd.Set(0x80000005, 0, {0, 0, 0x40020140, 0x40020140});
    amd.Set(0x80000006, 0, {0, 0, 0x02006140, 0x0040A140});
    EXPECT_EQ(Identify(amd).caches, (CacheSizes{64, 64, 512, 8192}));
    EXPECT_EQ(Identify(amd).cache_leaves, CacheLeaves::AmdExtended);

    // A brand of 48 bytes without a NUL, holding control characters.
    RecordedCpuid intel = test::MadeProcessor("GenuineIntel", test::Signature(6, 0x7, 1) | (0x9 << 16));
    intel.Set(0x80000000, 0, {0x80000004, 0, 0, 0});
    const char brand[] = "Intel(R)\x01" "Core(TM)\t\x7F" "i9-12900K        0123456789AB";
    static_assert(sizeof brand - 1 == 48);
    for (std::uint32_t i = 0; i < 3; ++i) intel.Set(0x80000002 + i, 0, test::TextRegisters(brand + 16 * i));
    const Identification id = Identify(intel);
    EXPECT_EQ(id.brand, std::string(brand, 48));
    ASSERT_TRUE(id.modern.has_value());
    EXPECT_EQ(id.modern->codename, "Alder Lake");
    EXPECT_EQ(id.modern->name, "Core i9");
    EXPECT_EQ(NormalizedBrand(id.brand), "intel core i9-12900k 0123456789ab");

    // Missing leaves: no leaf 1 answer reads as family 0, which nothing names.
    RecordedCpuid bare;
    bare.Set(0, 0, test::VendorLeaf("HygonGenuine", 0));
    const Identification nothing = Identify(bare);
    EXPECT_EQ(nothing.path, IdentificationPath::Unknown);
    EXPECT_EQ(nothing.modern->codename, "unknown");
    EXPECT_EQ(nothing.modern->name, "unknown");
    EXPECT_EQ(nothing.caches, CacheSizes{});
    EXPECT_EQ(nothing.brand, "");
}

// Each table's set of texts holds what its rows spell, nothing invented.
TEST(IdentificationRandom, TextSetsComeFromTheRows) {
    EXPECT_TRUE(ProcessorNameTexts().count("Pentium 4 Xeon MP "));
    EXPECT_TRUE(ProcessorNameTexts().count("Itanium2"));
    EXPECT_FALSE(ProcessorNameTexts().count(""));
    EXPECT_TRUE(ProcessorCodenameTexts().count("Williamette"));
    EXPECT_TRUE(ProcessorCodenameTexts().count("??"));
    EXPECT_TRUE(SteppingNameTexts().count("1  (C1)"));
    EXPECT_TRUE(PlatformTexts().count(""));  // the family-15 AMD row clears the platform
    EXPECT_TRUE(FormFactorTexts().count("296 Pin PGA)"));
    EXPECT_FALSE(PlatformTexts().count("Slot A"));
}

}  // namespace
}  // namespace quintrel
