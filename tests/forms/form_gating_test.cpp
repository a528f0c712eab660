// Which forms may run: the CPUID features from recorded processors through
// the CPUID seam, XCR0 given by the test (XGETBV is asked only where the
// operating system has enabled XSAVE), and the table's own consistency.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "cpuinfo/cpuid_source.h"
#include "forms/features.h"
#include "forms/form_run.h"
#include "forms/form_table.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

int xcr0_reads = 0;
std::uint64_t xcr0_value = 0;
std::uint64_t FakeXcr0() {
    ++xcr0_reads;
    return xcr0_value;
}

ProcessorFeatures FeaturesOf(const std::string& recording, std::uint64_t xcr0) {
    const RecordedCpuid cpu = test::LoadRecordedCpu(recording);
    ScopedCpuidSource source(cpu);
    xcr0_value = xcr0;
    return ReadProcessorFeatures(FakeXcr0);
}

constexpr const char* kGenoa = "AuthenticAMD0A10F11_K19_Genoa_01_CPUID.txt";
constexpr const char* kSkylakeXeon = "GenuineIntel0050654_SkylakeXeon_20_CPUID.txt";
constexpr const char* kConroe = "GenuineIntel00006F6_Conroe_CPUID.txt";

struct GatingCase {
    const char* recording;
    std::uint64_t xcr0;
    const char* form;
    const char* missing;  // "" where the form runs
};

TEST(FormGating, FormsRunOnlyWithTheirFeaturesAndRegisterState) {
    const GatingCase cases[] = {
        // Zen 4 with every state enabled: VNNI and BF16 (leaf 7 sub-leaf 1) run, FP16 it lacks.
        {kGenoa, 0xE7, "vpdpbusd-zmm", ""},
        {kGenoa, 0xE7, "vdpbf16ps-zmm", ""},
        {kGenoa, 0xE7, "vaddph-zmm", "it has no AVX512_FP16"},
        {kGenoa, 0xE7, "sha256rnds2-xmm", ""},
        {kGenoa, 0xE7, "pfadd-mm", "it has no 3DNow!"},
        // The same processor where the system saves no ZMM state, or no YMM state.
        {kGenoa, 0x07, "vaddps-zmm", "the operating system has not enabled the opmask and ZMM registers (XCR0)"},
        {kGenoa, 0x07, "kaddw-k", "the operating system has not enabled the opmask and ZMM registers (XCR0)"},
        {kGenoa, 0x07, "vaddps-ymm", ""},
        {kGenoa, 0x03, "vfmadd231ps-xmm", "the operating system has not enabled the YMM registers (XCR0)"},
        {kGenoa, 0x03, "aesenc-xmm", ""},
        // Skylake-SP: AVX-512F and DQ, no VNNI, no GFNI.
        {kSkylakeXeon, 0xE7, "kaddw-k", ""},
        {kSkylakeXeon, 0xE7, "vpdpbusd-zmm", "it has no AVX512_VNNI"},
        {kSkylakeXeon, 0xE7, "gf2p8mulb-xmm", "it has no GFNI"},
        // Core 2: SSSE3 but no SSE4.1, no AVX, no POPCNT.
        {kConroe, 0, "pshufb-xmm", ""},
        {kConroe, 0, "pmulld-xmm", "it has no SSE4.1"},
        {kConroe, 0, "vaddps-ymm", "it has no AVX"},
        {kConroe, 0, "vbroadcastss-ymm", "it has no AVX, AVX2"},
        {kConroe, 0, "popcnt-r64", "it has no POPCNT"},
        {kConroe, 0, "div-r64", ""},
    };
    for (const GatingCase& c : cases) {
        SCOPED_TRACE(std::string(c.recording) + " " + c.form);
        const InstructionForm* form = FindForm(c.form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(MissingForForm(*form, FeaturesOf(c.recording, c.xcr0)), c.missing);
    }
}

TEST(FormGating, XgetbvIsExecutedOnlyWhereTheSystemEnabledXsave) {
    xcr0_reads = 0;
    const ProcessorFeatures conroe = FeaturesOf(kConroe, 0xE7);
    EXPECT_EQ(xcr0_reads, 0);
    EXPECT_FALSE(conroe.xcr0.has_value());
    EXPECT_FALSE(conroe.StateEnabled(OsState::Avx));
    EXPECT_TRUE(conroe.StateEnabled(OsState::Legacy));

    const ProcessorFeatures genoa = FeaturesOf(kGenoa, 0xE7);
    EXPECT_EQ(xcr0_reads, 1);
    EXPECT_EQ(genoa.xcr0, std::optional<std::uint64_t>(0xE7));
}

TEST(FormTable, RowsAreUniqueAndAskForWhatTheirRegistersNeed) {
    std::set<std::string_view> ids;
    for (const InstructionForm& form : InstructionForms()) {
        SCOPED_TRACE(std::string(form.id));
        EXPECT_TRUE(ids.insert(form.id).second) << "id given twice";
        EXPECT_FALSE(MatchFormFamily(form.family).empty());
        // YMM and ZMM registers fault without their state, and without the
        // processor's AVX or AVX-512 foundation.
        if (form.registers == RegisterKind::Ymm) {
            EXPECT_NE(form.state, OsState::Legacy);
        }
        if (form.registers == RegisterKind::Zmm || form.registers == RegisterKind::Mask) {
            EXPECT_EQ(form.state, OsState::Avx512);
        }
        if (form.state == OsState::Avx) {
            EXPECT_TRUE(form.needs.Has(Feature::Avx));
        }
        if (form.state == OsState::Avx512) {
            EXPECT_TRUE(form.needs.Has(Feature::Avx512F));
        }
        EXPECT_EQ(form.chain == ChainKind::Closer, form.closer != Closer::None);
        if (form.kernel) {
            EXPECT_NE(FindKernel(*form.kernel), nullptr);
        }
    }
    // Every benchmark kernel is a row.
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.run == nullptr) continue;
        bool found = false;
        for (const InstructionForm& form : InstructionForms()) found = found || form.kernel == entry.id;
        EXPECT_TRUE(found) << entry.name;
    }
}

TEST(FormTable, FamilyNamesMatchLoosely) {
    EXPECT_EQ(MatchFormFamily("avx512"), "AVX-512");
    EXPECT_EQ(MatchFormFamily("AVX-512"), "AVX-512");
    EXPECT_EQ(MatchFormFamily("sse41"), "SSE4.1");
    EXPECT_EQ(MatchFormFamily("3dnow"), "3DNow!");
    EXPECT_EQ(MatchFormFamily("bit counts"), "Bit counts");
    EXPECT_EQ(MatchFormFamily("AVX"), "AVX");
    EXPECT_EQ(MatchFormFamily("avx3"), "");
    EXPECT_EQ(MatchFormFamily(""), "");
}

TEST(KernelLoop, MeasuredTheLatencyOnlyWhereItReachedIt) {
    struct Case {
        double kernel, latency, throughput;
        std::string_view measured;
    } cases[] = {
        {15.0, 15.0, 5.0, "latency"},     // sqrtss xmm0, xmm1 waiting for xmm0
        {5.0, 15.0, 5.0, "throughput"},   // the same loop where the upper bits are known zero
        {1.6, 7.0, 1.0, "throughput"},    // FADD's load, add, store to another place
        {3.1, 7.0, 1.0, "throughput"},    // nearer the latency, but no chain of 7-cycle adds runs in 3.1
        {18.9, 21.0, 8.8, "latency"},     // within the noise of the latency
        {3.0, 3.0, 0.5, "latency"},
        {1.0, 1.0, 0.95, "either"},       // too close to tell
        {0.0, 3.0, 0.5, "either"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KernelLoopMeasured(c.kernel, c.latency, c.throughput), c.measured)
            << c.kernel << " " << c.latency << " " << c.throughput;
    }
}

}  // namespace
}  // namespace quintrel
