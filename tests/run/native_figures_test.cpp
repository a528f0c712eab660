// A quick run of the real kernels on this processor: the figures must make
// sense whatever the machine, so only what holds everywhere is checked.
#include <gtest/gtest.h>

#include "cpuinfo/cpuid.h"
#include "run/headless.h"

namespace quintrel {
namespace {

using K = KernelId;

TEST(NativeFigures, QuickRunGivesPositiveOrderedCycles) {
    RunSettings settings;
    settings.quick = true;
    settings.set_priority = [](PriorityClass) {};  // the test process keeps its scheduling
    settings.priority_raised = [] { return true; };
    const RunOutcome report = RunBenchmarkHeadless(settings);
    const KernelFiguresTable& figures = report.state.Figures;
    EXPECT_GT(figures.tsc_mhz, 0);
    EXPECT_GT(figures.core_mhz, 0);

    for (const K id : report.kernels_run) {
        SCOPED_TRACE(FindKernel(id)->name);
        EXPECT_TRUE(figures[id].ran);
        EXPECT_GT(figures[id].cycles, 0.3);
        EXPECT_GT(figures[id].ticks_per_iteration, 0);
        // A one-cycle kernel is never shown as 0.
        EXPECT_GT(LatencyValue(figures[id].cycles), 0);
    }
    // Dependency chains that must be ordered on every processor: a divide or
    // a square root takes longer than an add.
    const auto cycles = [&figures](K id) { return figures[id].cycles; };
    EXPECT_GT(cycles(K::FpuFdiv), cycles(K::FpuFadd));
    EXPECT_GT(cycles(K::FpuFsqrt), cycles(K::FpuFadd));
    if (figures[K::SseDivss].ran) {
        EXPECT_GT(cycles(K::SseDivss), cycles(K::SseAddss));
        EXPECT_GT(cycles(K::SseSqrtss), cycles(K::SseAddss));
    }
    if (figures[K::Sse2Divsd].ran) {
        EXPECT_GT(cycles(K::Sse2Divsd), cycles(K::Sse2Addsd));
        EXPECT_GT(cycles(K::Sse2XmmPmuludq), cycles(K::Sse2XmmPaddq) * 0.99);
    }
    if (figures[K::MmxPaddd].ran) {
        EXPECT_GE(cycles(K::MmxPmullw), cycles(K::MmxPaddd) * 0.99);
    }
}

}  // namespace
}  // namespace quintrel
