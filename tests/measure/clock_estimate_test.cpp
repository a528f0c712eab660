#include <gtest/gtest.h>

#include <cmath>

#include "measure/cpu.h"

namespace quintrel {
namespace {

TEST(ClockMhzFromReadings, DividesTicksByElapsedSecondsInMegahertz) {
    struct Case {
        std::int64_t ticks;
        std::int64_t counts;
        std::int64_t frequency;
        float mhz;
    } cases[] = {
        {2'000'000'000, 1'000'000'000, 1'000'000'000, 2000.0f},
        {300'000'000, 100'000'000, 1'000'000'000, 3000.0f},  // a tenth of a second
        {2'400'123'456, 1'000'000'000, 1'000'000'000, 2400.123456f},
        {1'500'000'000, 3'579'545, 3'579'545, 1500.0f},  // another counter rate
        // The time the sleep really took is what counts: 1.2 s of ticks over
        // 1.2 s of counter.
        {3'600'000'000, 1'200'000'000, 1'000'000'000, 3000.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ClockMhzFromReadings(c.ticks, c.counts, c.frequency), c.mhz)
            << c.ticks << " ticks, " << c.counts << " counts at " << c.frequency;
    }
}

TEST(ClockMhzFromReadings, NoFrequencyOrNoElapsedTimeGivesZero) {
    EXPECT_EQ(ClockMhzFromReadings(2'000'000'000, 1'000'000'000, 0), 0.0f);
    EXPECT_EQ(ClockMhzFromReadings(2'000'000'000, 1'000'000'000, -1), 0.0f);
    EXPECT_EQ(ClockMhzFromReadings(2'000'000'000, 0, 1'000'000'000), 0.0f);
    EXPECT_EQ(ClockMhzFromReadings(2'000'000'000, -5, 1'000'000'000), 0.0f);
}

TEST(ClockMhzFromReadings, KeepsTheFractionOfAMegahertz) {
    EXPECT_FLOAT_EQ(ClockMhzFromReadings(1'999'999'500, 1'000'000'000, 1'000'000'000), 1999.9995f);
}

TEST(ClockEstimate, MeasuresAPlausibleClockWhateverTheSleep) {
    const float long_sleep = MeasureClockBySleep(300);
    const float short_sleep = MeasureClockBySleep(100);
    EXPECT_GT(long_sleep, 100.0f);
    EXPECT_LT(long_sleep, 10000.0f);
    EXPECT_NEAR(short_sleep / long_sleep, 1.0f, 0.2f) << long_sleep << " vs " << short_sleep;
    EXPECT_FALSE(long_sleep == std::floor(long_sleep) && short_sleep == std::floor(short_sleep))
        << "the estimate is not rounded to whole MHz: " << long_sleep << ", " << short_sleep;
}

TEST(ClockEstimate, TscPerSecondCountsAtLeastOneSecondOfTicks) {
    const float mhz = MeasureClockBySleep(200);
    const std::int64_t ticks = MeasureTscPerSecond();
    const double per_second_mhz = static_cast<double>(ticks) / 1e6;
    EXPECT_GT(per_second_mhz, mhz * 0.98) << "the sleep lasts at least 1000 ms";
    EXPECT_LT(per_second_mhz, mhz * 1.5);
}

TEST(ClockEstimate, CounterAdvances) {
    const std::uint64_t first = ReadTimeStampCounter();
    const std::uint64_t second = ReadTimeStampCounter();
    EXPECT_GT(second, first);
}

}  // namespace
}  // namespace quintrel
