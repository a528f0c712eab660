// The naming tables on the recorded CPUID answers of real processors. The
// expected texts were worked out by hand from the tables' rows.
#include <gtest/gtest.h>

#include <string>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

// Package texts that no row touches stay as they were; each processor starts
// them at this marker.
constexpr const char* kKept = "(kept)";

struct Recorded {
    const char* file;  // starts with the vendor text
    int family, model, stepping, brand_index;
    const char* name;
    const char* codename;
    const char* technology;
    const char* stepping_name;
    const char* platform;
    const char* form_factor;
};

#define MU "\xB5"

const Recorded kProcessors[] = {
    // file, family, model, stepping, brand index: name, codename, technology, stepping,
    // platform, form factor
    {"AuthenticAMD0000500_K5_CPUID.txt",             5, 0, 0, 0, "K5 (Model 0)", "K5", "", "0", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD0000511_K5_CPUID.txt",             5, 1, 1, 0, "K5 (Model 1)", "K5", "", "1", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD0000562_K6_CPUID.txt",             5, 6, 2, 0, "K6 (Model 6)", "K6 (nexgen)", "0.30 " MU "m", "2", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD0000570_K6_CPUID.txt",             5, 7, 0, 0, "K6 (Model 7)", "Little Foot", "0.25 " MU "m", "0", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD0000580_K6_Chomper_CPUID.txt",     5, 8, 0, 0, "K6-2", "Chomper", "0.25 " MU "m", "0", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD0000591_K6_Sharptooth_CPUID.txt",  5, 9, 1, 0, "K6-III", "Sharptooth", "0.25 " MU "m", "1", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD00005D4_K62Plus_CPUID.txt",        5, 13, 4, 0, "K6-2+/K6-III+", "Sharptooth", "0.18 " MU "m", "4", "Socket 7", "(BGA or OBGA)"},
    {"AuthenticAMD0000612_K7_Argon_CPUID.txt",       6, 1, 2, 0, "Athlon (0.25 " MU "m)", "Argon", "0.25" MU, "2 (C2)", kKept, kKept},
    {"AuthenticAMD0000622_K7_Pluto_CPUID.txt",       6, 2, 2, 0, "Athlon (0.18 " MU "m)", "Pluto", "0.18" MU, "2 (A2)", kKept, kKept},
    {"AuthenticAMD0000630_K7_Spitfire_CPUID.txt",    6, 3, 0, 0, "Duron (SF core)", "Spitfire", "0.18" MU, "0 (A0)", "462 Pin Socket A ", "CPGA"},
    {"AuthenticAMD0000644_K7_Thunderbird_CPUID.txt", 6, 4, 4, 0, "Athlon (TB core)", "Thunderbird", "0.18" MU, "4 (A9)", "(462 Pin Socket A) ", "OPGA"},
    {"AuthenticAMD0000662_K7_Palomino_CPUID.txt",    6, 6, 2, 0, "Athlon XP/MP (PM core)", "Palomino", "0.18" MU, "2 (A5)", "462 Pin Socket A ", "OPGA"},
    {"AuthenticAMD0000670_K7_Morgan_CPUID.txt",      6, 7, 0, 0, "Duron (MG core)", "Morgan", "0.18" MU, "0", "462 Pin Socket A ", "OPGA"},
    {"AuthenticAMD0000680_K7_Thoroughbred_CPUID.txt", 6, 8, 0, 0, "Athlon XP (TH core)", "Thoroughbred A", "0.13" MU, "0", "462 Pin Socket A ", "OPGA"},
    {"AuthenticAMD00006A0_K7_Barton_CPUID.txt",      6, 10, 0, 0, "Athlon XP (BT core)", "Barton", "", "0", kKept, kKept},
    {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt",  15, 4, 10, 0, "??", "Clawhammer", "0.13" MU, "10", "", "754-pin Package"},
    {"AuthenticAMD0010FC0_K8_Winchester_CPUID.txt",  15, 12, 0, 0, "??", "Clawhammer", "0.13" MU, "0", "", "754-pin Package"},
    {"AuthenticAMD0100F22_K10_Agena_CPUID.txt",      15, 2, 2, 0, "??", "Clawhammer", "0.13" MU, "2", "", "754-pin Package"},
    {"AuthenticAMD0600F01_K15_Bulldozer_CPUID.txt",  15, 0, 1, 0, "Athlon ST", "Clawhammer", "0.13" MU, "1", "", "754-pin Package"},
    {"AuthenticAMD0A60F12_K19_Raphael_04_CPUID.txt", 15, 1, 2, 0, "Athlon ST", "Clawhammer", "0.13" MU, "2", "", "754-pin Package"},
    {"AuthenticAMD0B00F21_K20_Turin_01_CPUID.txt",   15, 2, 1, 0, "??", "Clawhammer", "0.13" MU, "1", "", "754-pin Package"},

    {"CentaurHauls0000541_WinChipC6_CPUID.txt",      5, 4, 1, 0, "C6", "", "0.35" MU, "", kKept, kKept},
    {"CentaurHauls0000587_WinChip2A_CPUID.txt",      5, 8, 7, 0, "C2", "", "0.25" MU, "", kKept, kKept},
    {"CentaurHauls0000662_C5A_Samuel_CPUID.txt",     6, 6, 2, 0, "Pentium class", "", "??", "", kKept, kKept},
    {"CentaurHauls0000673_C5B_Samuel2_CPUID.txt",    6, 7, 3, 0, "VIA C3 Samuel 2", "", "??", "", kKept, kKept},
    {"CentaurHauls0000678_C5C_Ezra_CPUID.txt",       6, 7, 8, 0, "VIA C3 Samuel 2", "", "??", "", kKept, kKept},
    {"CentaurHauls0000691_C5XL_Nehemiah_CPUID.txt",  6, 9, 1, 0, "Pentium class", "", "??", "", kKept, kKept},

    {"CyrixInstead0000520_6x86_CPUID.txt",           5, 2, 0, 0, "6x86", "", "", "", kKept, kKept},
    {"CyrixInstead0000540_MediaGXm_CPUID.txt",       5, 4, 0, 0, "GXm", "", "", "", kKept, kKept},
    {"CyrixInstead0000600_MII_CPUID.txt",            6, 0, 0, 0, "6x86MX", "", "", "", kKept, kKept},

    {"GenuineIntel0000480_486_CPUID.txt",            4, 8, 0, 0, "80486DX4", "", "??", "0", kKept, kKept},
    {"GenuineIntel0000517_P5_CPUID.txt",             5, 1, 7, 0, "P5", "??", "0.80" MU, "7", kKept, kKept},
    {"GenuineIntel0000525_P54C_CPUID.txt",           5, 2, 5, 0, "P54C", "A80502, P54", "0.50" MU, "5", kKept, kKept},
    {"GenuineIntel0000532_P24T_CPUID.txt",           5, 3, 2, 0, "P24T Overdrive", "PODP5V, OD", "0.35" MU, "2", kKept, kKept},
    {"GenuineIntel0000543_P55C_CPUID.txt",           5, 4, 3, 0, "P55C", "A80503, P55", "0.28" MU, "3", kKept, kKept},
    {"GenuineIntel0000582_P55C_Tillamook_CPUID.txt", 5, 8, 2, 0, "P55C (0.25" MU "m)", "A80503, P55 0.25 micron", "0.25" MU, "2", kKept, kKept},
    {"GenuineIntel0000617_P6_CPUID.txt",             6, 1, 7, 0, "P6", "??", "??", "7", kKept, kKept},
    {"GenuineIntel0000633_P2_Klamath_CPUID.txt",     6, 3, 3, 0, "P2", "C0", "0.28" MU, "3 (C0)", "Slot 1", "SECC"},
    {"GenuineIntel0000651_P2_Covington_CPUID.txt",   6, 5, 1, 0, "P2 (Model 5)", "dA1", "0.25" MU, "1 (dA1)", "Slot 1", "SECC or SECC2"},
    {"GenuineIntel0000653_P2_Deschutes_CPUID.txt",   6, 5, 3, 0, "P2 (Model 5)", "dB1", "0.25" MU, "3 (dB1)", "Slot 1", "SECC or SECC2"},
    {"GenuineIntel0000660_P2_Mendocino_CPUID.txt",   6, 6, 0, 0, "Celeron", "mA0", "0.25" MU, "0 (mA0)", kKept, kKept},
    {"GenuineIntel0000665_P2_Mendocino_CPUID.txt",   6, 6, 5, 0, "Celeron", "mB0", "0.25" MU, "5 (mB0)", kKept, kKept},
    {"GenuineIntel0000673_P3_Katmai_CPUID.txt",      6, 7, 3, 0, "P III", "Katmai", "0.18" MU, "3 (KC0)", "Slot 1", "SECC2"},
    {"GenuineIntel0000683_P3_Coppermine_CPUID.txt",  6, 8, 3, 2, "Pentium III", "Coppermine", "0.18" MU, "3 (cB0)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
    {"GenuineIntel0000686_P3_Coppermine_CPUID.txt",  6, 8, 6, 1, "Celeron", "Coppermine", "0.18" MU, "6 (cC0)", "Slot 1 or Socket 370", "SECC2 or FC-PGA"},
    {"GenuineIntel00006A4_P3_Cascades_CPUID.txt",    6, 10, 4, 3, "Pentium III Xeon", "??", "??", "4", kKept, kKept},
    {"GenuineIntel00006B1_P3_Tualatin_CPUID.txt",    6, 11, 1, 4, "P3", "Tualatin", "0.13" MU, "1 (tA1)", "Socket 370", "FC-PGA2"},
    {"GenuineIntel00006F6_Conroe_CPUID.txt",         6, 15, 6, 0, "Pentium II/III class", "??", "??", "6", kKept, kKept},
    {"GenuineIntel0000F0A_P4_Willamette_CPUID.txt",  15, 0, 10, 8, "Pentium 4 class", "Williamette", "0.18" MU, "A (C1)", "423 Pin PGA or 478 Pin " MU "PGA", "OOI or FC-PGA2 "},
    {"GenuineIntel0000F13_P4_Willamette_CPUID.txt",  15, 1, 3, 10, "Celeron 4", "Williamette-C", "0.18" MU, "3 (E0)", "478 Pin " MU "PGA", "FC-PGA2"},
    {"GenuineIntel0000F24_P4_Northwood_CPUID.txt",   15, 2, 4, 9, "Pentium 4a", "Northwood", "0.13" MU, "4 (B0)", "478 Pin " MU "PGA", "FC-PGA2"},
    {"GenuineIntel0000F29_P4_Northwood_CPUID.txt",   15, 2, 9, 9, "Pentium 4a", "Northwood", "0.13" MU, "9 (D1)", "423 Pin PGA or 478 Pin " MU "PGA", "OOI or FC-PGA2 "},
    {"GenuineIntel0000F34_P4_Prescott_CPUID.txt",    15, 3, 4, 0, "{Pentium 4b}", "Prescott", "0.09" MU, "4", "423 Pin PGA or 478 Pin " MU "PGA", "OOI or FC-PGA2 "},
    {"GenuineIntel0000F41_P4_Prescott_CPUID.txt",    15, 4, 1, 0, "Pentium 4 class", "P4!!!", "??", "1", "423 Pin PGA or 478 Pin " MU "PGA", "OOI or FC-PGA2 "},
    {"GenuineIntel0000F65_P4_CedarMill_CPUID.txt",   15, 6, 5, 0, "Pentium 4 class", "P4!!!", "??", "5", "423 Pin PGA or 478 Pin " MU "PGA", "OOI or FC-PGA2 "},
    {"GenuineIntel00106A4_Bloomfield_CPUID.txt",     6, 10, 4, 0, "Pentium III Xeon", "??", "??", "4", kKept, kKept},

    {"RiseRiseRise0000504_mP6_CPUID.txt",            5, 0, 4, 0, "mP6", "", "0.25" MU, "", kKept, kKept},
    {"RiseRiseRise0000580_mP6II_CPUID.txt",          5, 8, 0, 0, "Pentium class", "", "0.25" MU, "", kKept, kKept},
};

#undef MU

// The page's order: the name lookup (which reads the signature) first.
TEST(RecordedNames, EveryRecordedProcessor) {
    for (const Recorded& r : kProcessors) {
        SCOPED_TRACE(r.file);
        const RecordedCpuid cpu = test::LoadRecordedCpu(r.file);
        ScopedCpuidSource source(cpu);
        cls_id.PlatformText = kKept;
        cls_id.FormFactorText = kKept;

        EXPECT_EQ(ProcessorName(), r.name);
        EXPECT_EQ(cls_id.Family, r.family);
        EXPECT_EQ(cls_id.Model, r.model);
        EXPECT_EQ(cls_id.Stepping, r.stepping);
        EXPECT_EQ(cls_id.BrandIndex, r.brand_index);
        EXPECT_EQ(ReadVendorString(), std::string(r.file, 12));
        EXPECT_EQ(ProcessorCodename(), r.codename);
        PackageInfo();
        EXPECT_EQ(cls_id.PlatformText, r.platform);
        EXPECT_EQ(cls_id.FormFactorText, r.form_factor);
        EXPECT_EQ(ProcessTechnology(), r.technology);
        EXPECT_EQ(SteppingName(), r.stepping_name);
    }
}

}  // namespace
}  // namespace quintrel
