// The naming tables on hand-made signatures: the rows where the order of
// evaluation decides, the catch-alls, and vendors the tables do not know.
#include <gtest/gtest.h>

#include <string>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cls_id_rules.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "made_processor.h"

namespace quintrel {
namespace {

using test::MadeProcessor;
using test::Signature;

// Package texts that no row of a case touches stay as they were; each case
// starts them at this marker.
constexpr const char* kKept = "(kept)";

struct Case {
    const char* vendor;
    int family, model, stepping, brand_index, extended_family;
    const char* name;
    const char* codename;
    const char* technology;
    const char* stepping_name;
    const char* platform;
    const char* form_factor;
};

// What the page shows for one processor, in the page's order of calls.
void ExpectIdentification(const Case& c) {
    SCOPED_TRACE(testing::Message() << c.vendor << " family " << c.family << " model " << c.model
                                    << " stepping " << c.stepping << " brand " << c.brand_index
                                    << " extended family " << c.extended_family);
    const RecordedCpuid cpu = MadeProcessor(
        c.vendor, Signature(static_cast<std::uint32_t>(c.family), static_cast<std::uint32_t>(c.model),
                            static_cast<std::uint32_t>(c.stepping), static_cast<std::uint32_t>(c.extended_family)),
        static_cast<std::uint32_t>(c.brand_index));
    ScopedCpuidSource source(cpu);
    cls_id.PlatformText = kKept;
    cls_id.FormFactorText = kKept;

    EXPECT_EQ(ProcessorName(), c.name);
    EXPECT_EQ(ProcessorCodename(), c.codename);
    PackageInfo();
    EXPECT_EQ(cls_id.PlatformText, c.platform);
    EXPECT_EQ(cls_id.FormFactorText, c.form_factor);
    EXPECT_EQ(ProcessTechnology(), c.technology);
    EXPECT_EQ(SteppingName(), c.stepping_name);
}

const char* const kIntel = "GenuineIntel";
const char* const kAmd = "AuthenticAMD";

TEST(NamingTables, Intel) {
    const Case cases[] = {
        // vendor, family, model, stepping, brand index, extended family: name, codename,
        // technology, stepping, platform, form factor
        {kIntel, 6, 8, 1, 2, 0, "Pentium III", "Coppermine", "0.18\xB5", "1 (cA2)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
        {kIntel, 6, 8, 3, 5, 0, "Pentium III class", "Coppermine", "0.18\xB5", "3 (cB0)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
        {kIntel, 6, 8, 6, 1, 0, "Celeron", "Coppermine", "0.18\xB5", "6 (cC0)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
        // Row 10 of the package table follows row 9 and wins.
        {kIntel, 15, 2, 4, 9, 0, "Pentium 4a", "Northwood", "0.13\xB5", "4 (B0)", "478 Pin \xB5PGA", "FC-PGA2"},
        // Technology from the model-2 row; only package row 9 applies.
        {kIntel, 15, 2, 9, 9, 0, "Pentium 4a", "Northwood", "0.13\xB5", "9 (D1)", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 15, 1, 2, 8, 0, "Pentium 4", "Williamette", "0.18\xB5", "12 (D0)", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        // Model 1 with a brand index the section does not list: no name.
        {kIntel, 15, 1, 2, 9, 0, "", "Williamette", "0.18\xB5", "12 (D0)", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 15, 3, 4, 0, 0, "{Pentium 4b}", "Prescott", "0.09\xB5", "4", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 15, 4, 1, 0, 0, "Pentium 4 class", "P4!!!", "??", "1", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 15, 0, 10, 8, 0, "Pentium 4 class", "Williamette", "0.18\xB5", "A (C1)", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 15, 1, 3, 10, 0, "Celeron 4", "Williamette-C", "0.18\xB5", "3 (E0)", "478 Pin \xB5PGA", "FC-PGA2"},
        {kIntel, 15, 2, 11, 11, 0, "Pentium 4 Xeon ", "P4!!!", "0.13\xB5", "11", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 15, 2, 7, 12, 0, "Pentium 4 Xeon MP ", "Northwood", "0.13\xB5", "7 (C1)", "478 Pin \xB5PGA", "FC-PGA2"},
        // The extended-family section comes after the family-6 section and wins.
        {kIntel, 6, 8, 6, 2, 1, "Itanium2", "Coppermine", "0.18\xB5", "6 (cC0)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
        // The family-15 row "result unchanged" keeps the extended-family name.
        {kIntel, 15, 2, 4, 13, 1, "Itanium2", "McKinley", "0.13\xB5", "4 (B0)", "478 Pin \xB5PGA", "FC-PGA2"},
        {kIntel, 15, 3, 4, 0, 1, "{Pentium 4b}", "McKinley", "0.09\xB5", "4", "423 Pin PGA or 478 Pin \xB5PGA", "OOI or FC-PGA2 "},
        {kIntel, 7, 0, 0, 0, 0, "Itanium1", "Merced", "??", "0", kKept, kKept},
        {kIntel, 5, 1, 7, 0, 0, "P5", "??", "0.80\xB5", "7", kKept, kKept},
        {kIntel, 5, 8, 2, 0, 0, "P55C (0.25\xB5m)", "A80503, P55 0.25 micron", "0.25\xB5", "2", kKept, kKept},
        {kIntel, 5, 7, 0, 0, 0, "P54C", "??", "??", "0", kKept, kKept},
        {kIntel, 5, 15, 0, 0, 0, "Pentium class", "??", "??", "0", kKept, kKept},
        // Family 6 model 11 stepping 1 is Tualatin; family 6 model 1 stepping
        // 11, whose digits read the same run together, is a Pentium Pro that
        // no signature row names.
        {kIntel, 6, 11, 1, 4, 0, "P3", "Tualatin", "0.13\xB5", "1 (tA1)", "Socket 370", "FC-PGA2"},
        {kIntel, 6, 1, 11, 0, 0, "P6", "??", "??", "11", kKept, kKept},
        {kIntel, 6, 1, 11, 3, 0, "P6", "??", "??", "11", kKept, kKept},
        {kIntel, 6, 11, 1, 6, 0, "P3 mobile", "Tualatin", "0.13\xB5", "1 (tA1)", "Socket 370", "FC-PGA2"},
        {kIntel, 6, 11, 1, 3, 0, "Pentium III class", "Tualatin", "0.13\xB5", "1 (tA1)", "Socket 370", "FC-PGA2"},
        // Technology row 18 (model 3 of any family).
        {kIntel, 6, 3, 1, 0, 0, "P2", "??", "0.09\xB5", "1", "Slot 1", "SECC"},
        {kIntel, 6, 6, 5, 3, 0, "Celeron", "mB0", "0.25\xB5", "5 (mB0)", "Socket 370", "PPGA"},
        {kIntel, 6, 6, 5, 0, 0, "Celeron", "mB0", "0.25\xB5", "5 (mB0)", kKept, kKept},
        {kIntel, 6, 6, 0, 3, 0, "Celeron", "mA0", "0.25\xB5", "0 (mA0)", "Slot1", "SEPP Rev. 1"},
        {kIntel, 6, 6, 9, 0, 0, "Celeron", "P3!!!", "??", "9", kKept, kKept},
        {kIntel, 6, 5, 0, 3, 0, "P2 (Model 5)", "mdA0", "0.25\xB5", "dA0", "Slot 1", "SECC or SECC2"},
        {kIntel, 6, 5, 0, 1, 0, "Celeron (Model 5)", "mdA0", "0.25\xB5", "dA0", "Slot 1", "SECC or SECC2"},
        {kIntel, 6, 8, 10, 3, 0, "Pentium III Xeon", "Coppermine", "0.18\xB5", "A (cD0)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
        {kIntel, 6, 9, 5, 0, 0, "Pentium II/III class", "??", "??", "5", kKept, kKept},
        {kIntel, 4, 5, 0, 0, 0, "i80486SX2", "", "??", "0", kKept, kKept},
        {kIntel, 4, 6, 0, 0, 0, "486 class", "", "??", "0", kKept, kKept},
        // A family without a name section.
        {kIntel, 3, 2, 0, 0, 0, "", "", "0.13\xB5", "0", kKept, kKept},
    };
    for (const Case& c : cases) ExpectIdentification(c);
}

TEST(NamingTables, Amd) {
    const Case cases[] = {
        // vendor, family, model, stepping, brand index, extended family: name, codename,
        // technology, stepping, platform, form factor
        // Codename row 5 (family-model key "66") after row 4 missed.
        {kAmd, 6, 6, 3, 0, 0, "Athlon XP/MP (PM core)", "Palomino", "", "3", "462 Pin Socket A ", "OPGA"},
        {kAmd, 6, 6, 2, 0, 0, "Athlon XP/MP (PM core)", "Palomino", "0.18\xB5", "2 (A5)", "462 Pin Socket A ", "OPGA"},
        {kAmd, 5, 7, 0, 0, 0, "K6 (Model 7)", "Little Foot", "0.25 \xB5m", "0", "Socket 7", "(BGA or OBGA)"},
        {kAmd, 5, 8, 12, 0, 0, "K6-2", "Chomper", "0.25 \xB5m", "12", "Socket 7", "(BGA or OBGA)"},
        {kAmd, 5, 6, 1, 0, 0, "K6 (Model 6)", "K6 (nexgen)", "0.30 \xB5m", "1", "Socket 7", "(BGA or OBGA)"},
        {kAmd, 5, 13, 4, 0, 0, "K6-2+/K6-III+", "Sharptooth", "0.18 \xB5m", "4", "Socket 7", "(BGA or OBGA)"},
        // The model-7 codename row applies to any family.
        {kAmd, 6, 7, 0, 0, 0, "Duron (MG core)", "Morgan", "0.18\xB5", "0", "462 Pin Socket A ", "OPGA"},
        {kAmd, 4, 7, 0, 0, 0, "Am486", "Morgan", "", "0", "Socket 5/7", "296 Pin PGA)"},
        {kAmd, 4, 14, 0, 0, 0, "Am5x86", "??", "", "0", "Socket 5/7", "296 Pin PGA)"},
        {kAmd, 15, 4, 10, 0, 0, "??", "Clawhammer", "0.13\xB5", "10", "", "754-pin Package"},
        {kAmd, 15, 1, 0, 0, 0, "Athlon ST", "Clawhammer", "0.13\xB5", "0", "", "754-pin Package"},
        {kAmd, 7, 1, 0, 0, 0, "Athlon", "Clawhammer", "", "0", kKept, kKept},
        {kAmd, 7, 2, 0, 0, 0, "??", "Clawhammer", "", "0", kKept, kKept},
        // Technology row 5 (family 10) and an AMD family with no name section.
        {kAmd, 10, 10, 1, 0, 0, "", "Barton", "0.13\xB5", "1", kKept, kKept},
        // No technology, stepping by number, package texts kept.
        {kAmd, 6, 10, 0, 0, 0, "Athlon XP (BT core)", "Barton", "", "0", kKept, kKept},
        {kAmd, 6, 1, 1, 0, 0, "Athlon (0.25 \xB5m)", "Argon", "0.25\xB5", "1  (C1)", kKept, kKept},
        {kAmd, 6, 2, 0, 0, 0, "Athlon (0.18 \xB5m)", "Pluto", "", "0", kKept, kKept},
        {kAmd, 6, 3, 1, 0, 0, "Duron (SF core)", "Spitfire", "0.18\xB5", "1 (A2)", "462 Pin Socket A ", "CPGA"},
        {kAmd, 6, 4, 2, 0, 0, "Athlon (TB core)", "Thunderbird", "0.18\xB5", "2 (A4)", "(462 Pin Socket A) ", "OPGA"},
        {kAmd, 6, 8, 1, 0, 0, "Athlon XP (TH core)", "Thoroughbred B", "", "1", "462 Pin Socket A ", "OPGA"},
        {kAmd, 6, 9, 0, 0, 0, "Athlon class", "??", "", "0", kKept, kKept},
        {kAmd, 5, 3, 0, 0, 0, "K5 (Model 3)", "K5", "", "0", "Socket 7", "(BGA or OBGA)"},
        {kAmd, 5, 4, 0, 0, 0, "Pentium class", "??", "", "0", "Socket 7", "(BGA or OBGA)"},
    };
    for (const Case& c : cases) ExpectIdentification(c);
}

TEST(NamingTables, OtherVendors) {
    const Case cases[] = {
        // vendor, family, model, stepping, brand index, extended family: name, codename,
        // technology, stepping, platform, form factor
        {"CentaurHauls", 6, 7, 3, 0, 0, "VIA C3 Samuel 2", "", "??", "", kKept, kKept},
        {"CentaurHauls", 6, 8, 0, 0, 0, "Pentium class", "", "0.25\xB5", "", kKept, kKept},
        {"CentaurHauls", 5, 4, 1, 0, 0, "C6", "", "0.35\xB5", "", kKept, kKept},
        {"CentaurHauls", 5, 9, 0, 0, 0, "C3", "", "??", "", kKept, kKept},
        {"CentaurHauls", 4, 4, 0, 0, 0, "", "", "0.35\xB5", "", kKept, kKept},
        {"CyrixInstead", 6, 3, 0, 0, 0, "Pentium II class", "", "", "", kKept, kKept},
        {"CyrixInstead", 6, 8, 0, 0, 0, "WinChip C5C ", "", "", "", kKept, kKept},
        {"CyrixInstead", 4, 9, 0, 0, 0, "Cx5x86", "", "", "", kKept, kKept},
        {"RiseRiseRise", 5, 1, 0, 0, 0, "Pentium class", "", "??", "", kKept, kKept},
        {"RiseRiseRise", 5, 3, 0, 0, 0, "Pentium class", "", "??", "", kKept, kKept},
        {"RiseRiseRise", 5, 2, 0, 0, 0, "mP6", "", "0.18\xB5", "", kKept, kKept},
        {"RiseRiseRise", 6, 9, 0, 0, 0, "", "", "0.18\xB5", "", kKept, kKept},
        {"NexGenDriven", 5, 0, 4, 0, 0, "Nx586", "", "", "", kKept, kKept},
        {"NexGenDriven", 5, 1, 0, 0, 0, "Pentium class", "", "", "", kKept, kKept},
        {"NexGenDriven", 6, 0, 0, 0, 0, "", "", "", "", kKept, kKept},
        // UMC processors answer "UMC UMC UMC " (twelve characters).
        {"UMC UMC UMC ", 4, 1, 0, 0, 0, "U5D", "", "", "", kKept, kKept},
        {"UMC UMC UMC ", 4, 2, 0, 0, 0, "U5S", "", "", "", kKept, kKept},
        {"UMC UMC UMC ", 4, 3, 0, 0, 0, "Pentium class", "", "", "", kKept, kKept},
        {"UMC UMC UMC ", 5, 1, 0, 0, 0, "", "", "", "", kKept, kKept},
        // Unknown vendors, and vendor texts that differ only in case or length.
        {"NoSuchVendor", 6, 8, 6, 2, 0, "", "", "", "", kKept, kKept},
        {"genuineintel", 6, 8, 6, 2, 0, "", "", "", "", kKept, kKept},
        {"UMC UMC UMC", 4, 1, 0, 0, 0, "", "", "", "", kKept, kKept},
        {"AuthenticAM", 6, 4, 2, 0, 0, "", "", "", "", kKept, kKept},
    };
    for (const Case& c : cases) ExpectIdentification(c);
}

TEST(NamingTables, WithoutCpuid) {
    RecordedCpuid none;
    none.SetAvailable(false);
    ScopedCpuidSource source(none);
    cls_id.PlatformText = kKept;
    cls_id.FormFactorText = kKept;
    cls_id.Family = 6;  // left by an earlier processor; ProcessorName reads it afresh
    EXPECT_EQ(ProcessorName(), "");
    EXPECT_EQ(cls_id.Family, 0);
    EXPECT_EQ(ProcessorCodename(), "");
    PackageInfo();
    EXPECT_EQ(cls_id.PlatformText, kKept);
    EXPECT_EQ(cls_id.FormFactorText, kKept);
    EXPECT_EQ(ProcessTechnology(), "");
    EXPECT_EQ(SteppingName(), "");
}

// ProcessorName reads the signature; the other lookups use it as it stands.
TEST(NamingTables, OnlyTheNameLookupReadsTheSignature) {
    const RecordedCpuid p3 = MadeProcessor(kIntel, Signature(6, 8, 6), 2);
    ScopedCpuidSource source(p3);
    cls_id.Family = 15;
    cls_id.Model = 2;
    cls_id.Stepping = 4;
    EXPECT_EQ(ProcessorCodename(), "Northwood");
    EXPECT_EQ(ProcessTechnology(), "0.13\xB5");
    EXPECT_EQ(SteppingName(), "4 (B0)");
    EXPECT_EQ(ProcessorName(), "Pentium III");
    EXPECT_EQ(ProcessorCodename(), "Coppermine");
    EXPECT_EQ(SteppingName(), "6 (cC0)");
}

TEST(NamingTables, PackageTextsLastUntilARowApplies) {
    const RecordedCpuid p4 = MadeProcessor(kIntel, Signature(15, 2, 4), 9);
    const RecordedCpuid barton = MadeProcessor(kAmd, Signature(6, 10, 0));
    {
        ScopedCpuidSource source(p4);
        ProcessorName();
        PackageInfo();
    }
    ScopedCpuidSource source(barton);
    ProcessorName();
    PackageInfo();
    EXPECT_EQ(cls_id.PlatformText, "478 Pin \xB5PGA");
    EXPECT_EQ(cls_id.FormFactorText, "FC-PGA2");
}

TEST(NamingTables, TextsAreWindows1252) {
    // "µ" is the single byte B5h, never a UTF-8 sequence.
    const RecordedCpuid cpu = MadeProcessor(kIntel, Signature(5, 8, 2));
    ScopedCpuidSource source(cpu);
    const std::string name = ProcessorName();
    ASSERT_EQ(name.size(), 13u);
    EXPECT_EQ(static_cast<unsigned char>(name[10]), 0xB5);
    EXPECT_TRUE(ProcessorNameTexts().count("P55C (0.25\xB5m)"));
    EXPECT_TRUE(ProcessTechnologyTexts().count("0.30 \xB5m"));
    EXPECT_TRUE(PlatformTexts().count("478 Pin \xB5PGA"));
}

}  // namespace
}  // namespace quintrel

namespace quintrel::naming {
namespace {

TEST(NamingTables, SignatureListsCompareNumbers) {
    struct ListCase {
        const char* list;
        std::int32_t family, model, stepping;
        bool stepping_too;
        bool listed;
    };
    const ListCase cases[] = {
        {"6/11/1", 6, 11, 1, true, true},
        {"6/11/1", 6, 1, 11, true, false},
        {"6/1/11", 6, 11, 1, true, false},
        {"6/8/10 6/11/1", 6, 11, 1, true, true},
        {"15/0/10", 15, 0, 10, true, true},
        {"15/0/10", 15, 1, 0, true, false},
        {"5/13", 5, 13, 4, false, true},
        {"5/13", 51, 3, 0, false, false},
        {"", 6, 1, 1, true, true},
        // Items that are not such numbers match nothing.
        {"6/11", 6, 11, 1, true, false},
        {"6/11/1/2", 6, 11, 1, true, false},
        {"6//1", 6, 0, 1, true, false},
        {"6/x/1", 6, 0, 1, true, false},
        {"6111", 6, 11, 1, true, false},
    };
    for (const ListCase& c : cases) {
        Signature sig;
        sig.family = c.family;
        sig.model = c.model;
        sig.stepping = c.stepping;
        EXPECT_EQ(ListedSignature(c.list, sig, c.stepping_too), c.listed)
            << '"' << c.list << "\" " << c.family << "/" << c.model << "/" << c.stepping;
    }
}

}  // namespace
}  // namespace quintrel::naming
