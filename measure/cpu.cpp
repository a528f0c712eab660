#include "measure/cpu.h"

#include <cmath>

#include "platform/clock.h"

namespace quintrel {
namespace {

constexpr std::int32_t kTscWindowMilliseconds = 1000;
constexpr double kHertzPerMegahertz = 1'000'000.0;

// 64-bit two's-complement difference of two counter readings.
std::int64_t TickDifference(std::uint64_t start, std::uint64_t end) {
    return static_cast<std::int64_t>(end - start);
}

}  // namespace

std::uint64_t ReadTimeStampCounter() {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    asm volatile("rdtsc" : "=a"(low), "=d"(high));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

std::int64_t MeasureTscPerSecond() {
    const std::int64_t performance_start = QueryPerformanceCounter();
    const std::uint64_t start = ReadTimeStampCounter();
    Sleep(kTscWindowMilliseconds);
    const std::uint64_t end = ReadTimeStampCounter();
    const std::int64_t performance_end = QueryPerformanceCounter();
    return TicksPerSecond(TickDifference(start, end), performance_end - performance_start);
}

std::int64_t TicksPerSecond(std::int64_t ticks, std::int64_t nanoseconds) {
    if (nanoseconds <= 0 || ticks < 0) {
        return 0;
    }
    return std::llround(static_cast<double>(ticks) * 1e9 / static_cast<double>(nanoseconds));
}

float MeasureClockBySleep(std::int32_t milliseconds) {
    const std::uint64_t counter_start = ReadTimeStampCounter();
    const std::int64_t performance_start = QueryPerformanceCounter();
    Sleep(milliseconds);
    const std::uint64_t counter_end = ReadTimeStampCounter();
    const std::int64_t performance_end = QueryPerformanceCounter();
    const std::int64_t frequency = QueryPerformanceFrequency();
    return ClockMhzFromReadings(TickDifference(counter_start, counter_end),
                                performance_end - performance_start, frequency);
}

float ClockMhzFromReadings(std::int64_t counter_ticks, std::int64_t performance_counts,
                           std::int64_t frequency) {
    if (frequency <= 0 || performance_counts <= 0) {
        return 0.0f;
    }
    const double elapsed_seconds =
        static_cast<double>(performance_counts) / static_cast<double>(frequency);
    // At most 2^63 ticks over at least 1 / 2^63 seconds: about 8.5e31 MHz,
    // well inside the range of float.
    return static_cast<float>(static_cast<double>(counter_ticks) / elapsed_seconds /
                              kHertzPerMegahertz);
}

}  // namespace quintrel
