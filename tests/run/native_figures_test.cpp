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
        // A kernel may be left without a figure only when a busy machine
        // spoiled every sample, and then it says so; it never shows a
        // figure made of spoiled samples.
        if (!figures[id].ran) {
            EXPECT_TRUE(figures.busy);
            EXPECT_FALSE(figures[id].fault.empty());
            continue;
        }
        EXPECT_GT(figures[id].cycles, 0.3);
        EXPECT_GT(figures[id].ticks_per_iteration, 0);
        // A one-cycle kernel is never shown as 0.
        EXPECT_GT(LatencyValue(figures[id].cycles), 0);
    }
    // Dependency chains that must be ordered on every processor: a divide or
    // a square root takes longer than an add.
    const auto cycles = [&figures](K id) { return figures[id].cycles; };
    const auto both = [&figures](K a, K b) { return figures[a].ran && figures[b].ran; };
    const struct {
        K slower, faster;
        double factor;
    } ordered[] = {
        {K::FpuFdiv, K::FpuFadd, 1.0},           {K::FpuFsqrt, K::FpuFadd, 1.0},
        {K::SseDivss, K::SseAddss, 1.0},         {K::SseSqrtss, K::SseAddss, 1.0},
        {K::Sse2Divsd, K::Sse2Addsd, 1.0},       {K::Sse2XmmPmuludq, K::Sse2XmmPaddq, 0.99},
        {K::MmxPmullw, K::MmxPaddd, 0.99},
    };
    for (const auto& pair : ordered) {
        if (both(pair.slower, pair.faster)) {
            EXPECT_GE(cycles(pair.slower), cycles(pair.faster) * pair.factor)
                << FindKernel(pair.slower)->name << " against " << FindKernel(pair.faster)->name;
        }
    }
}

}  // namespace
}  // namespace quintrel
