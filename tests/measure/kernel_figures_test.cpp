// Several runs as one: the figures' median, and how the samples of all the
// runs went.
#include <gtest/gtest.h>

#include <vector>

#include "measure/kernel_figures.h"

namespace quintrel {
namespace {

TEST(CombineRuns, AddsUpTheSamplesAndKeepsTheWidestSpreadAndTheFirstNote) {
    std::vector<KernelFiguresTable> runs(3);
    const double figures[] = {5.0, 4.9, 5.2};
    for (std::size_t r = 0; r < runs.size(); ++r) {
        runs[r].logical_processor = static_cast<int>(r) + 4;
        runs[r].samples = 100;
        runs[r].left_out = static_cast<std::uint64_t>(r);
        KernelFigures& k = runs[r][KernelId::SseSqrtss];
        k.ran = true;
        k.cycles = figures[r];
        k.spread_low = figures[r] - 0.1;
        k.spread_high = figures[r] + 0.1;
        k.samples = 50;
        k.left_out = 1;
    }
    runs[1][KernelId::SseSqrtss].note = "two speeds: 4.90 and 11.9 cycles; the slower one after an interruption";
    runs[2].counter_failure = "The cycle counter went backwards during SseSqrtss; ...";
    // A kernel one run got no figure for has none.
    for (KernelFiguresTable& run : runs) run[KernelId::Sse2Sqrtsd].ran = true;
    runs[2][KernelId::Sse2Sqrtsd] = KernelFigures{};
    runs[2][KernelId::Sse2Sqrtsd].fault = "all 4 samples were disturbed";

    const KernelFiguresTable combined = CombineRuns(runs);
    EXPECT_EQ(combined.logical_processor, 4);
    EXPECT_EQ(combined.samples, 300u);
    EXPECT_EQ(combined.left_out, 3u);
    EXPECT_EQ(combined.counter_failure, runs[2].counter_failure);
    const KernelFigures& sqrtss = combined[KernelId::SseSqrtss];
    EXPECT_DOUBLE_EQ(sqrtss.cycles, 5.0);
    EXPECT_DOUBLE_EQ(sqrtss.spread_low, 4.8);
    EXPECT_DOUBLE_EQ(sqrtss.spread_high, 5.3);
    EXPECT_DOUBLE_EQ(sqrtss.Spread(), 0.3);
    EXPECT_EQ(sqrtss.samples, 150u);
    EXPECT_EQ(sqrtss.left_out, 3u);
    EXPECT_EQ(sqrtss.note, runs[1][KernelId::SseSqrtss].note);
    EXPECT_FALSE(combined[KernelId::Sse2Sqrtsd].ran);
    EXPECT_EQ(combined[KernelId::Sse2Sqrtsd].fault, "all 4 samples were disturbed");
}

}  // namespace
}  // namespace quintrel
