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
