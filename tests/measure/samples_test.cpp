// From made-up sample series to a kernel's figure: what is left out, the
// two speeds, the statistics, the floor, and when a run counts as busy.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "measure/samples.h"

namespace quintrel {
namespace {

// `count` samples of `cycles` (2 ticks to a cycle), every `every`-th of them
// (from the first) replaced by `other`.
std::vector<Sample> Series(std::size_t count, double cycles, std::size_t every = 0, double other = 0) {
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = every > 0 && i % every == 0 ? other : cycles;
        samples.push_back({value, value / 2, true});
    }
    return samples;
}

TEST(AnalyseSamples, InterruptedSamplesAreLeftOutAndTheRestGiveTheFigure) {
    // An idle machine: 1.00 cycle with a little jitter; one sample in 25 hit
    // by a timer interrupt reads 30 % high.
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < 500; ++i) {
        const double value = i % 25 == 0 ? 1.3 : 1.0 + 0.002 * static_cast<double>(i % 5);
        samples.push_back({value, value / 2, true});
    }
    const SampleVerdict verdict = AnalyseSamples(samples, 1.0);
    ASSERT_TRUE(verdict.has_figure);
    EXPECT_DOUBLE_EQ(verdict.cycles, 1.004);
    EXPECT_DOUBLE_EQ(verdict.ticks, 0.502);
    EXPECT_DOUBLE_EQ(verdict.spread_low, 1.0);
    EXPECT_DOUBLE_EQ(verdict.spread_high, 1.008);
    EXPECT_EQ(verdict.samples, 500u);
    EXPECT_EQ(verdict.left_out, 20u);
    EXPECT_EQ(verdict.note, "");
    EXPECT_FALSE(BusyRun(verdict.samples, verdict.left_out, 0, 0));
}

TEST(AnalyseSamples, TwoClearGroupsGiveTheFasterOneAndANote) {
    struct Case {
        const char* name;
        std::size_t slow_every;  // every n-th sample is slow
    } cases[] = {
        {"mostly fast", 3},  // a third slow
        {"mostly slow", 0},  // see below: two thirds slow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sample> samples;
        for (std::size_t i = 0; i < 300; ++i) {
            const bool slow = c.slow_every > 0 ? i % c.slow_every == 0 : i % 3 != 0;
            const double value = slow ? 11.9 : 4.97;
            samples.push_back({value, value / 2, true});
        }
        // A few interrupted in the middle of a sample: between the two.
        samples[7].cycles = 8.1;
        samples[8].cycles = 9.4;
        const SampleVerdict verdict = AnalyseSamples(samples, 1.0);
        ASSERT_TRUE(verdict.has_figure);
        EXPECT_DOUBLE_EQ(verdict.cycles, 4.97);
        EXPECT_DOUBLE_EQ(verdict.fast_cycles, 4.97);
        EXPECT_DOUBLE_EQ(verdict.slow_cycles, 11.9);
        EXPECT_EQ(verdict.note, "two speeds: 4.97 and 11.9 cycles; the slower one after an interruption");
        EXPECT_DOUBLE_EQ(verdict.spread_high, 4.97) << "the spread is the figure's group's";
        EXPECT_EQ(verdict.left_out, 2u) << "the slower group is kept, not left out";
    }
}

TEST(AnalyseSamples, AFewStragglersAreNoSecondSpeed) {
    // 5 % at one slower speed: below the share of a second speed, left out.
    const SampleVerdict verdict = AnalyseSamples(Series(200, 2.0, 20, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(verdict.cycles, 2.0);
    EXPECT_EQ(verdict.note, "");
    EXPECT_EQ(verdict.left_out, 10u);
    // A fifth of the samples slowed by a neighbour by 45 to 53 %, each by
    // its own amount: scattered, not a speed of the kernel.
    std::vector<Sample> scattered = Series(200, 2.0);
    for (std::size_t i = 0; i < 40; ++i) scattered[5 * i].cycles = 2.9 + 0.004 * static_cast<double>(i);
    const SampleVerdict neighbour = AnalyseSamples(scattered, 1.0);
    EXPECT_EQ(neighbour.note, "");
    EXPECT_EQ(neighbour.left_out, 40u);
}

TEST(AnalyseSamples, TwoTightGroupsCloseTogetherAreTwoSpeeds) {
    // Half the samples at 2.0, half at 2.2, each to the cycle: the figure is
    // the faster speed every time, not whichever group happened to be the
    // larger (a Zen 4's SQRTSD loop runs at 8.34 and 8.94 in this way).
    const SampleVerdict close = AnalyseSamples(Series(200, 2.0, 2, 2.2), 1.0);
    EXPECT_DOUBLE_EQ(close.cycles, 2.0);
    EXPECT_NE(close.note, "");
    EXPECT_EQ(close.left_out, 0u);
    const SampleVerdict slow_first = AnalyseSamples(Series(200, 2.2, 3, 2.0), 1.0);
    EXPECT_DOUBLE_EQ(slow_first.cycles, 2.0);
}

TEST(AnalyseSamples, StatisticsOfTheKeptSamples) {
    // In time order: a slow stretch (1.03) first, then the settled speed,
    // alternating 1.00 and 1.02.
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < 16; ++i) samples.push_back({1.03, 0, true});
    for (std::size_t i = 0; i < 16; ++i) samples.push_back({i % 2 == 0 ? 1.00 : 1.02, 0, true});
    struct Case {
        FigureStatistic statistic;
        double figure;
    } cases[] = {
        {FigureStatistic::Median, 1.025},  // between the 16th and 17th of 32
        {FigureStatistic::LowQuartile, 1.015},  // 7.75 of 31: between the last 1.00 and the first 1.02
        {FigureStatistic::MinimumOfGroupMedians, 1.01},  // the medians: 1.03, 1.03, 1.01, 1.01
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FigureStatisticName(c.statistic));
        const SampleVerdict verdict = AnalyseSamples(samples, 1.0, c.statistic);
        EXPECT_NEAR(verdict.cycles, c.figure, 1e-12);
        EXPECT_EQ(verdict.left_out, 0u);
    }
}

TEST(AnalyseSamples, NoFigureWhenNothingUsableIsLeft) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        const char* fault;
    } cases[] = {
        {"below the floor", Series(4, 0.74), 
         "all 4 samples read less than the 1.00 cycles per iteration the loop takes at least: the measurement is at "
         "fault"},
        {"disturbed", {{1.0, 0.5, false}, {1.0, 0.5, false}},
         "all 2 samples were disturbed (calibrations that disagreed, or no sound cycle counter reading)"},
        {"both", {{1.0, 0.5, false}, {0.5, 0.25, true}},
         "none of its 2 samples was usable (1 disturbed, 1 below the 1.00 cycles per iteration the loop takes at "
         "least)"},
        {"none", {}, "no sample was taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleVerdict verdict = AnalyseSamples(c.samples, 1.0);
        EXPECT_FALSE(verdict.has_figure);
        EXPECT_EQ(verdict.cycles, 0.0);
        EXPECT_EQ(verdict.left_out, c.samples.size());
        EXPECT_EQ(verdict.fault, c.fault);
    }
    // Within the measurement's precision of the floor a sample counts; a
    // PADDQ at 0.74 among samples at 1.0 is left out.
    std::vector<Sample> mixed = Series(50, 0.985, 10, 0.74);
    const SampleVerdict verdict = AnalyseSamples(mixed, 1.0);
    EXPECT_DOUBLE_EQ(verdict.cycles, 0.985);
    EXPECT_EQ(verdict.left_out, 5u);
}

TEST(BusyRun, OnlyWhenSamplesWereLeftOutOrTheThreadLostTheProcessor) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    struct Case {
        std::uint64_t samples, left_out;
        std::int64_t cpu, wall;
        bool busy;
    } cases[] = {
        {10'000, 200, kSecond * 99 / 100, kSecond, false},  // an idle machine: 2 % hit by interrupts
        {10'000, 1'000, kSecond, kSecond, false},           // exactly a tenth
        {10'000, 1'001, kSecond, kSecond, true},            // more than a tenth
        {10'000, 0, kSecond * 85 / 100, kSecond, true},     // the thread got 85 % of the time
        {10'000, 0, 0, 40'000'000, false},                  // too short to judge the share
        {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BusyRun(c.samples, c.left_out, c.cpu, c.wall), c.busy)
            << c.samples << " " << c.left_out << " " << c.cpu << " " << c.wall;
    }
    // A loaded machine's series: a neighbour on the same core slows a fifth
    // of the samples by 20 to 80 %, each by its own amount.
    std::vector<Sample> series = Series(500, 1.0);
    for (std::size_t i = 0; i < 100; ++i) series[5 * i].cycles = 1.2 + 0.006 * static_cast<double>(i);
    const SampleVerdict loaded = AnalyseSamples(series, 1.0);
    EXPECT_EQ(loaded.note, "") << "no second speed";
    EXPECT_EQ(loaded.left_out, 100u);
    EXPECT_DOUBLE_EQ(loaded.cycles, 1.0);
    EXPECT_TRUE(BusyRun(loaded.samples, loaded.left_out, kSecond, kSecond));
}

}  // namespace
}  // namespace quintrel
