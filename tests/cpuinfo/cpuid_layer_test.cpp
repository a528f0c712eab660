// The CPUID layer: vendor, brand text, signature, feature flags, the
// extended leaf 80000001h and the instruction-set class.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "made_processor.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

using test::MadeProcessor;
using test::Signature;
using test::TextRegisters;
using test::VendorLeaf;

// What the layer reads from recorded real processors. Register columns are the
// flag sets packed back into register values.
struct RecordedCase {
    // Name of a dump loaded through test::LoadRecordedCpu.
    const char* file;
    const char* vendor;
    const char* brand;
    const char* instruction_set;
    // level is the expected MaxBasicLeaf and type the expected ProcessorType. ext_family,
    // ext_model and ext_stepping come from leaf 80000001h EAX and are zero on rows without that
    // leaf.
    int level, type, family, model, stepping, extended_family, brand_index;
    int ext_family, ext_model, ext_stepping;
    // Expected Bits() of cls_id.FeatureEdx, cls_id.FeatureEcx and cpuid.ExtFeatureEdx, in that
    // order.
    std::uint32_t feature_edx, feature_ecx, ext_feature_edx;
};

// An empty brand expects ReadBrandString to return the empty string. Blanks at either end of a
// brand are part of the expected text and are compared exactly.
const RecordedCase kRecorded[] = {
    // file, vendor, brand text;
    // class, level, type, family, model, stepping, extended family, brand index,
    // extended family/model/stepping, leaf-1 EDX, leaf-1 ECX bits 0-10, leaf 80000001h EDX
    {"AuthenticAMD0000500_K5_CPUID.txt", "AuthenticAMD", "",  // no extended leaves at all
     "X86-(IA32)", 1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x000003BF, 0, 0},
    {"AuthenticAMD0000580_K6_Chomper_CPUID.txt", "AuthenticAMD", "AMD-K6(tm) 3D processor",
     "X86-(IA32)", 1, 0, 5, 8, 0, 0, 0, 6, 8, 0, 0x008001BF, 0, 0x808009BF},
    {"AuthenticAMD00005D4_K62Plus_CPUID.txt", "AuthenticAMD", "AMD-K6(tm)-III Processor",
     "X86-(IA32)", 1, 0, 5, 13, 4, 0, 0, 6, 13, 4, 0x008021BF, 0, 0xC08029BF},
    {"AuthenticAMD0000612_K7_Argon_CPUID.txt", "AuthenticAMD", "AMD-K7(tm) Processor",
     "X86-(IA32)", 1, 0, 6, 1, 2, 0, 0, 7, 1, 2, 0x0081F9FF, 0, 0xC0C1F9FF},
    {"AuthenticAMD0000662_K7_Palomino_CPUID.txt", "AuthenticAMD", "Athlon XP (Palomin\x7f?00+",
     "X86-(IA32)", 1, 0, 6, 6, 2, 0, 0, 7, 6, 2, 0x0383F9FF, 0, 0xC1C3F9FF},
    {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt", "AuthenticAMD", "AMD Athlon(tm) 64 Processor 2800+",
     "X86-64-(AA64)", 1, 0, 15, 4, 10, 0, 0, 15, 4, 10, 0x078BFBFF, 0, 0xE1D3FBFF},
    {"AuthenticAMD0B00F21_K20_Turin_01_CPUID.txt", "AuthenticAMD",
     "AMD EPYC 9655 96-Core Processor                ",  // trailing blanks kept
     "X86-64-(AA64)", 16, 0, 15, 2, 1, 11, 0, 15, 2, 1, 0x178BFBFF, 0x20B, 0x2FD3FBFF},
    {"CentaurHauls0000541_WinChipC6_CPUID.txt", "CentaurHauls", "",  // highest extended leaf 80000000h
     "X86-(IA32)", 1, 0, 5, 4, 1, 0, 0, 0, 0, 0, 0x008001B5, 0, 0},
    {"CentaurHauls0000587_WinChip2A_CPUID.txt", "CentaurHauls", "IDT WinChip 2-3D",
     "X86-(IA32)", 1, 0, 5, 8, 7, 0, 0, 5, 8, 7, 0x008001B5, 0, 0x808001B5},
    {"CyrixInstead0000520_6x86_CPUID.txt", "CyrixInstead", "",
     "X86-(IA32)", 1, 0, 5, 2, 0, 0, 0, 0, 0, 0, 0x00000105, 0, 0},
    {"CyrixInstead0000540_MediaGXm_CPUID.txt", "CyrixInstead", "Cyrix MediaGXtm MMXtm Enhanced",
     "X86-(IA32)", 2, 0, 5, 4, 0, 0, 0, 5, 4, 0, 0x00808131, 0, 0x01818131},
    {"RiseRiseRise0000504_mP6_CPUID.txt", "RiseRiseRise", "",
     "X86-(IA32)", 1, 0, 5, 0, 4, 0, 0, 0, 0, 0, 0x00800011, 0, 0},
    {"GenuineIntel0000480_486_CPUID.txt", "GenuineIntel", "",
     "X86-(IA32)", 1, 0, 4, 8, 0, 0, 0, 0, 0, 0, 0x00000003, 0, 0},
    {"GenuineIntel0000532_P24T_CPUID.txt", "GenuineIntel", "",  // processor type 1: overdrive
     "X86-(IA32)", 1, 1, 5, 3, 2, 0, 0, 0, 0, 0, 0x0000013F, 0, 0},
    {"GenuineIntel00006A4_P3_Cascades_CPUID.txt", "GenuineIntel", "",
     "X86-(IA32)", 3, 0, 6, 10, 4, 0, 3, 0, 0, 0, 0x0387FBFF, 0, 0},
    {"GenuineIntel00006B1_P3_Tualatin_CPUID.txt", "GenuineIntel",
     "Intel(R) Pentium(R) III CPU family      1266MHz",
     "X86-(IA32)", 2, 0, 6, 11, 1, 0, 4, 0, 0, 0, 0x0383FBFF, 0, 0},
    {"GenuineIntel0000F0A_P4_Willamette_CPUID.txt", "GenuineIntel",
     "              Intel(R) Pentium(R) 4 CPU 1700MHz",  // leading blanks kept
     "X86-(IA32)", 2, 0, 15, 0, 10, 0, 8, 0, 0, 0, 0x3FEBFBFF, 0, 0},
    {"GenuineIntel0000F29_P4_Northwood_CPUID.txt", "GenuineIntel",
     "              Intel(R) Pentium(R) 4 CPU 2.80GHz",
     "X86-(IA32)", 2, 0, 15, 2, 9, 0, 9, 0, 0, 0, 0xBFEBFBFF, 0x400, 0},
    {"GenuineIntel00006F6_Conroe_CPUID.txt", "GenuineIntel",
     "Intel(R) Core(TM)2 CPU         X6800  @ 2.93GHz",
     "X86-64-(AA64)", 10, 0, 6, 15, 6, 0, 0, 0, 0, 0, 0xBFEBFBFF, 0x3BD, 0x20100000},
    {"GenuineIntel00106A4_Bloomfield_CPUID.txt", "GenuineIntel",
     "Genuine Intel(R) CPU             000  @ 3.20GHz",
     "X86-64-(AA64)", 11, 0, 6, 10, 4, 0, 0, 0, 0, 0, 0xBFEBFBFF, 0x3BD, 0x28100000},
};

TEST(CpuidLayer, RecordedProcessors) {
    for (const RecordedCase& c : kRecorded) {
        SCOPED_TRACE(c.file);
        const RecordedCpuid cpu = test::LoadRecordedCpu(c.file);
        // The source stays installed until the end of this loop iteration, so every read below
        // goes to this row's recording.
        ScopedCpuidSource source(cpu);

        EXPECT_EQ(ReadVendorString(), c.vendor);
        EXPECT_EQ(ReadBrandString(), c.brand);
        // The order matters: nothing below calls ReadFeatureFlags or ReadExtendedFeatures, so the
        // flag and extended-signature checks rely on this call having filled those fields. Moving
        // it after them would test values left by the previous row.
        EXPECT_EQ(InstructionSetClass(), c.instruction_set);
        // Results land in the global cls_id rather than being returned, so these two calls must
        // come before the comparisons that follow.
        ReadMaxBasicLeaf();
        ReadSignature();
        EXPECT_EQ(cls_id.MaxBasicLeaf, c.level);
        EXPECT_EQ(cls_id.ProcessorType, c.type);
        EXPECT_EQ(cls_id.Family, c.family);
        EXPECT_EQ(cls_id.Model, c.model);
        EXPECT_EQ(cls_id.Stepping, c.stepping);
        EXPECT_EQ(cls_id.ExtendedFamily, c.extended_family);
        EXPECT_EQ(cls_id.BrandIndex, c.brand_index);
        // InstructionSetClass read the flags and the extended leaf.
        EXPECT_EQ(cls_id.FeatureEdx.Bits(), c.feature_edx);
        EXPECT_EQ(cls_id.FeatureEcx.Bits(), c.feature_ecx);
        EXPECT_EQ(cpuid.ExtFeatureEdx.Bits(), c.ext_feature_edx);
        EXPECT_EQ(cpuid.ExtSigFamily, c.ext_family);
        EXPECT_EQ(cpuid.ExtSigModel, c.ext_model);
        EXPECT_EQ(cpuid.ExtSigStepping, c.ext_stepping);
    }
}

// Indexing a flag set by bit number yields 0 or 1. In leaf-1 EDX, bit 23 is MMX, 25 is SSE and 26
// is SSE2, and leaf-1 ECX bit 0 is SSE3. In leaf 80000001h EDX, bit 31 is 3DNow!, 30 is extended
// 3DNow!, 22 is AMD's MMX extensions and 29 is long mode.
TEST(CpuidLayer, FlagsUsedByTheRunAndThePage) {
    {
        // K6-2: MMX and 3DNow!, no SSE.
        const RecordedCpuid cpu = test::LoadRecordedCpu("AuthenticAMD0000580_K6_Chomper_CPUID.txt");
        ScopedCpuidSource source(cpu);
        ReadFeatureFlags();
        ReadExtendedFeatures();
        EXPECT_EQ(cls_id.FeatureEdx[23], 1);
        EXPECT_EQ(cls_id.FeatureEdx[25], 0);
        EXPECT_EQ(cls_id.FeatureEdx[26], 0);
        EXPECT_EQ(cpuid.ExtFeatureEdx[31], 1);
        EXPECT_EQ(cpuid.ExtFeatureEdx[30], 0);
        EXPECT_EQ(cpuid.ExtFeatureEdx[22], 0);
    }
    {
        // Athlon (Argon): 3DNow!, extended 3DNow! and MMX extensions.
        const RecordedCpuid cpu = test::LoadRecordedCpu("AuthenticAMD0000612_K7_Argon_CPUID.txt");
        ScopedCpuidSource source(cpu);
        // Only the extended flags are read in this block, so cls_id still holds what the K6-2
        // block left and is not checked here.
        ReadExtendedFeatures();
        EXPECT_EQ(cpuid.ExtFeatureEdx[31], 1);
        EXPECT_EQ(cpuid.ExtFeatureEdx[30], 1);
        EXPECT_EQ(cpuid.ExtFeatureEdx[22], 1);
        EXPECT_EQ(cpuid.ExtFeatureEdx[29], 0);
    }
    {
        // Pentium 4 (Prescott): SSE, SSE2, SSE3.
        const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000F34_P4_Prescott_CPUID.txt");
        ScopedCpuidSource source(cpu);
        ReadFeatureFlags();
        EXPECT_EQ(cls_id.FeatureEdx[25], 1);
        EXPECT_EQ(cls_id.FeatureEdx[26], 1);
        EXPECT_EQ(cls_id.FeatureEcx[0], 1);
    }
}

TEST(CpuidLayer, ProbeKeepsLeaf80000001hInReadingOrder) {
    RecordedCpuid cpu = MadeProcessor("AuthenticAMD", Signature(6, 4, 2));
    // Declaring 80000001h as the highest extended leaf lets the layer read the leaf set on the
    // next line.
    cpu.Set(0x80000000, 0, {0x80000001, 0, 0, 0});
    cpu.Set(0x80000001, 0, {0x0000573A, 0x11, 0x22, 0x80000001});  // bits 12-15 = 5
    ScopedCpuidSource source(cpu);

    // Constructing a TCPUID queries the processor at once and splits EAX 0000573Ah: bits 0-3 give
    // stepping Ah = 10, bits 4-7 give model 3, bits 8-11 give family 7, and bits 12-13 give
    // ProcType 5 & 3 = 1.
    const TCPUID probe;
    EXPECT_TRUE(probe.Available);
    EXPECT_EQ(probe.RegEax, 0x0000573Au);
    EXPECT_EQ(probe.RegEbx, 0x11u);
    EXPECT_EQ(probe.RegEcx, 0x22u);
    EXPECT_EQ(probe.RegEdx, 0x80000001u);
    EXPECT_EQ(probe.ProcType, 1) << "two bits only";
    EXPECT_EQ(probe.Family, 7);
    EXPECT_EQ(probe.Model, 3);
    EXPECT_EQ(probe.Stepping, 10);
    EXPECT_EQ(probe.Vendor, "AuthenticAMD");
    EXPECT_EQ(std::string(probe.VendorChars.data(), 12), "AuthenticAMD");
    // EDX 80000001h sets only bits 31 and 0, so the two ends of the array show its order.
    // ExtFeatureBits runs from bit 31 down to bit 0, while cpuid.ExtFeatureEdx below is indexed by
    // bit number.
    EXPECT_EQ(probe.ExtFeatureBits[0], 1) << "first element is bit 31";
    EXPECT_EQ(probe.ExtFeatureBits[31], 1) << "last element is bit 0";
    for (int i = 1; i < 31; ++i) EXPECT_EQ(probe.ExtFeatureBits[static_cast<std::size_t>(i)], 0) << i;

    ReadExtendedFeatures();
    EXPECT_EQ(cpuid.ExtFeatureEdx[31], 1);
    EXPECT_EQ(cpuid.ExtFeatureEdx[0], 1);
    EXPECT_EQ(cpuid.ExtFeatureEdx.Bits(), 0x80000001u);
}

TEST(CpuidLayer, SignatureFields) {
    struct Case {
        std::uint32_t eax, ebx;
        int type, family, model, stepping, extended_family, brand_index;
    } cases[] = {
        // EAX         EBX          typ fam mod stp xf bi
        {0x00000686, 0x00000016, 0, 6, 8, 6, 0, 6},    // brand index 16h keeps its low four bits
        {0x01000F22, 0x00000000, 0, 15, 2, 2, 0, 0},   // extended family 10h keeps 0
        {0x00105F01, 0x00000000, 5, 15, 0, 1, 1, 0},   // type field with both reserved bits: 5
        {0xFFFFFFFF, 0xFFFFFFFF, 15, 15, 15, 15, 15, 15},
    };
    // Every field reads four bits, which the all-ones row pins at 15 each. Stepping, model and
    // family come from EAX bits 0-3, 4-7 and 8-11, type from bits 12-15 and extended family from
    // bits 20-23. Brand index comes from EBX bits 0-3.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.eax << " " << c.ebx);
        const RecordedCpuid cpu = MadeProcessor("GenuineIntel", c.eax, c.ebx);
        ScopedCpuidSource source(cpu);
        ReadSignature();
        EXPECT_EQ(cls_id.ProcessorType, c.type);
        EXPECT_EQ(cls_id.Family, c.family);
        EXPECT_EQ(cls_id.Model, c.model);
        EXPECT_EQ(cls_id.Stepping, c.stepping);
        EXPECT_EQ(cls_id.ExtendedFamily, c.extended_family);
        EXPECT_EQ(cls_id.BrandIndex, c.brand_index);
    }
}

TEST(CpuidLayer, Keys) {
    struct Case {
        int family, model, stepping;
        const char* family_model;
        const char* signature;
    } cases[] = {
        {6, 8, 10, "68", "6810"},
        {5, 13, 4, "513", "5134"},
        {6, 11, 1, "611", "6111"},
        {6, 1, 11, "61", "6111"},  // the keys are not unique
        {15, 0, 7, "150", "1507"},
        {15, 0, 10, "150", "15010"},
        {0, 0, 0, "00", "000"},
    };
    // The keys come from the global cls_id fields, so no source is installed and the values
    // written here stay in cls_id. Family, model and stepping are written in decimal with no
    // separator, so 6/11/1 and 6/1/11 both give 6111, and stepping 10 adds two digits.
    for (const Case& c : cases) {
        cls_id.Family = c.family;
        cls_id.Model = c.model;
        cls_id.Stepping = c.stepping;
        EXPECT_EQ(FamilyModelKey(), c.family_model);
        EXPECT_EQ(SignatureKey(), c.signature);
    }
}

TEST(CpuidLayer, InstructionSetClass) {
    struct Case {
        std::uint32_t edx1, ext_edx;
        const char* expected;
    } cases[] = {
        {1u << 30, 1u << 29, "IA-64"},  // IA-64 wins over long mode
        {1u << 30, 0, "IA-64"},
        {0, 1u << 29, "X86-64-(AA64)"},
        {0xBFFFFFFF, 0xDFFFFFFF, "X86-(IA32)"},  // every flag but the two that count
    };
    // Leaf-1 EDX bit 30 is checked before leaf 80000001h EDX bit 29, and only these two bits
    // decide the text.
    for (const Case& c : cases) {
        RecordedCpuid cpu = MadeProcessor("GenuineIntel", Signature(15, 2, 4), 0, 0, c.edx1);
        // Without 80000000h reporting at least 80000001h, the extended bit would read as zero and
        // the class could not become X86-64.
        cpu.Set(0x80000000, 0, {0x80000004, 0, 0, 0});
        cpu.Set(0x80000001, 0, {0, 0, 0, c.ext_edx});
        ScopedCpuidSource source(cpu);
        EXPECT_EQ(InstructionSetClass(), c.expected);
    }
}

TEST(CpuidLayer, BrandText) {
    struct Case {
        const char* name;
        char bytes[48];
        std::string expected;
    } cases[] = {
        {"23 characters then NULs", "Intel(R) Pentium(R) III", "Intel(R) Pentium(R) III"},
        {"all NULs", "", ""},
        {"leading blanks", "   AMD Athlon", "   AMD Athlon"},
        {"no NUL", {}, std::string(48, 'x')},
        {"NUL inside", "abc\0def", "abc"},
    };
    // A 48-character string literal needs 49 bytes in C++, so the no-NUL case is filled here,
    // after initialisation, instead.
    std::fill(std::begin(cases[3].bytes), std::end(cases[3].bytes), 'x');
    // ReadBrandString joins the three 16-byte leaves and stops at the first NUL, or takes all 48
    // bytes when there is none. The NUL-inside case shows that text after a NUL is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCpuid cpu = MadeProcessor("AuthenticAMD", Signature(6, 4, 2));
        cpu.Set(0x80000000, 0, {0x80000004, 0, 0, 0});
        for (int i = 0; i < 3; ++i) {
            char part[16];
            // Leaf 80000002h + i gets bytes 16i to 16i + 15; for i = 1, bytes 16 to 31 go to
            // 80000003h.
            std::copy(c.bytes + 16 * i, c.bytes + 16 * (i + 1), part);
            cpu.Set(0x80000002u + static_cast<std::uint32_t>(i), 0, TextRegisters(part));
        }
        ScopedCpuidSource source(cpu);
        EXPECT_EQ(ReadBrandString(), c.expected);
    }
}

// Processors without extended leaves answer 80000000h and above with the data
// of some other leaf; the layer asks for the highest extended leaf first and
// reads absent leaves as zeros.
TEST(CpuidLayer, AbsentExtendedLeavesReadAsZeros) {
    struct Case {
        const char* name;
        std::uint32_t highest;  // leaf 80000000h EAX
        bool has_80000001;
        const char* brand;
    } cases[] = {
        {"no answer", 0, false, ""},
        {"leaf-2 data", 0x03020101, false, ""},
        {"only 80000000h", 0x80000000, false, ""},
        {"up to 80000001h", 0x80000001, true, ""},
        {"up to 80000003h", 0x80000003, true, "Some brand text that goes on and"},
        {"up to 80000004h", 0x80000004, true, "Some brand text that goes on and on, 48 bytes.."},
        {"out of the extended range", 0x8001FFFF, false, ""},
    };
    // Leaf 80000001h is read only when the highest leaf reaches it, and each brand leaf only when
    // it is within the highest, so up to 80000003h gives two leaves, 32 characters. A value below
    // 80000000h, such as 0 or leaf-2 data, and the value 8001FFFFh are all treated as having no
    // extended leaves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCpuid cpu = MadeProcessor("GenuineIntel", Signature(6, 7, 3), 0, 0, 0x0387F9FF);
        cpu.Set(0x80000000, 0, {c.highest, 0, 0, 0});
        // EAX 00000F4Ah gives extended family 15 and model 4. EDX E1D3FBFFh has bit 29 set, so
        // reading this leaf turns the class to X86-64, while leaf-1 EDX 0387F9FFh keeps bit 30
        // clear.
        cpu.Set(0x80000001, 0, {0x00000F4A, 0, 0, 0xE1D3FBFF});
        cpu.Set(0x80000002, 0, TextRegisters("Some brand text "));
        cpu.Set(0x80000003, 0, TextRegisters("that goes on and"));
        // Fifteen characters, so the full brand is 16 + 16 + 15 = 47 characters long.
        cpu.Set(0x80000004, 0, TextRegisters(" on, 48 bytes.."));
        ScopedCpuidSource source(cpu);

        ReadExtendedFeatures();
        EXPECT_EQ(cpuid.ExtSigFamily, c.has_80000001 ? 15 : 0);
        EXPECT_EQ(cpuid.ExtSigModel, c.has_80000001 ? 4 : 0);
        EXPECT_EQ(cpuid.ExtFeatureEdx.Bits(), c.has_80000001 ? 0xE1D3FBFFu : 0u);
        EXPECT_EQ(InstructionSetClass(), c.has_80000001 ? "X86-64-(AA64)" : "X86-(IA32)");
        EXPECT_EQ(ReadBrandString(), c.brand);
    }
}

// Counts the questions asked of it; answers like a processor without CPUID
// when `available` is false.
class CountingSource final : public CpuidSource {
public:
    explicit CountingSource(bool available) : available_(available) {}
    bool Available() const override { return available_; }
    // Every answer is all ones, so any value read through this source would show up as non-zero.
    CpuidRegisters Query(std::uint32_t, std::uint32_t) const override {
        ++queries;
        return {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    }
    // Mutable because Query is const.
    mutable int queries = 0;

private:
    bool available_;
};

TEST(CpuidLayer, WithoutCpuidNothingIsExecuted) {
    CountingSource none(false);
    ScopedCpuidSource source(none);
    // Values a previous processor left behind are overwritten with zeros.
    cls_id.Family = 6;
    cls_id.FeatureEdx.Load(0xFFFFFFFF);
    cpuid.ExtFeatureEdx.Load(0xFFFFFFFF);
    cpuid.ExtSigFamily = 15;

    const TCPUID probe;
    EXPECT_FALSE(probe.Available);
    EXPECT_EQ(probe.Vendor, "unknown");
    EXPECT_EQ(probe.RegEdx, 0u);
    EXPECT_EQ(probe.Family, 0);
    for (std::int32_t bit : probe.ExtFeatureBits) EXPECT_EQ(bit, 0);

    // Every reader is called here, so that a query from any of them would show up in none.queries
    // below.
    EXPECT_EQ(ReadVendorString(), "unknown");
    EXPECT_EQ(ReadBrandString(), "");
    EXPECT_EQ(InstructionSetClass(), "X86-(IA32)");
    ReadMaxBasicLeaf();
    ReadSignature();
    EXPECT_EQ(cls_id.MaxBasicLeaf, 0);
    EXPECT_EQ(cls_id.Family, 0);
    EXPECT_EQ(cls_id.ProcessorType, 0);
    EXPECT_EQ(cls_id.FeatureEdx.Bits(), 0u);
    EXPECT_EQ(cls_id.FeatureEcx.Bits(), 0u);
    EXPECT_EQ(cpuid.ExtFeatureEdx.Bits(), 0u);
    EXPECT_EQ(cpuid.ExtSigFamily, 0);
    // Zero queries shows that the layer checks Available before asking, not merely that it
    // discards the answers.
    EXPECT_EQ(none.queries, 0);

    RecordedCpuid recorded;  // the recorded form of the same processor
    recorded.SetAvailable(false);
    // The recorded source hides the counting source until the end of the test.
    ScopedCpuidSource inner(recorded);
    EXPECT_EQ(ReadVendorString(), "unknown");
    EXPECT_FALSE(TCPUID().Available);
}

TEST(CpuidLayer, EveryCallReadsTheProcessorAgain) {
    const RecordedCpuid k6 = test::LoadRecordedCpu("AuthenticAMD0000580_K6_Chomper_CPUID.txt");
    const RecordedCpuid p3 = test::LoadRecordedCpu("GenuineIntel0000686_P3_Coppermine_CPUID.txt");
    {
        ScopedCpuidSource source(k6);
        ReadExtendedFeatures();
        // The second call must give the same values as the first, not add to them.
        ReadExtendedFeatures();  // twice: same values
        EXPECT_EQ(cpuid.ExtFeatureEdx[31], 1);
        EXPECT_EQ(cpuid.ExtSigFamily, 6);
        ReadFeatureFlags();
        EXPECT_EQ(cls_id.FeatureEdx[25], 0);
    }
    // Once the K6 scope has ended, the Coppermine recording must replace every value. It has no
    // 3DNow! bit and a zero extended signature, but SSE is set.
    ScopedCpuidSource source(p3);
    ReadExtendedFeatures();
    EXPECT_EQ(cpuid.ExtFeatureEdx[31], 0);
    EXPECT_EQ(cpuid.ExtSigFamily, 0);
    ReadFeatureFlags();
    EXPECT_EQ(cls_id.FeatureEdx[25], 1);
    EXPECT_EQ(ReadVendorString(), "GenuineIntel");
}

// The vendor text is kept as twelve raw bytes, so a NUL stays in the string instead of ending it,
// unlike in the brand text.
TEST(CpuidLayer, VendorTextIsAlwaysTwelveBytes) {
    RecordedCpuid cpu;
    cpu.Set(0, 0, VendorLeaf("UMC UMC UMC"));  // eleven characters and a NUL
    ScopedCpuidSource source(cpu);
    const std::string vendor = ReadVendorString();
    EXPECT_EQ(vendor.size(), 12u);
    EXPECT_EQ(vendor, std::string("UMC UMC UMC\0", 12));
}

// FeatureEcx holds only bits 0 to 10, so index 11 throws. The 32-bit sets throw at 32, and 31 is
// their highest valid index.
TEST(CpuidLayer, FlagIndexOutsideTheRegisterIsAnError) {
    EXPECT_THROW(cls_id.FeatureEcx[11], std::out_of_range);
    EXPECT_THROW(cls_id.FeatureEdx[32], std::out_of_range);
    EXPECT_NO_THROW(cpuid.ExtFeatureEdx[31]);
}

// The processor running the tests: every x86-64 processor has CPUID and long mode.
TEST(CpuidLayer, ThisProcessor) {
    // These checks hold only on an x86-64 host. The brand is at most 48 characters because it
    // comes from three 16-byte leaves.
    EXPECT_TRUE(CpuidAvailable());
    EXPECT_TRUE(TCPUID().Available);
    EXPECT_EQ(ReadVendorString().size(), 12u);
    EXPECT_LE(ReadBrandString().size(), 48u);
    EXPECT_EQ(InstructionSetClass(), "X86-64-(AA64)");
}

}  // namespace
}  // namespace quintrel
