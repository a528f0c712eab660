// Unit cpu: the time-stamp counter, the clock estimate and (measure/kernels.h)
// the instruction kernels with their result slots.
#pragma once

#include <cstdint>

#include "measure/kernels.h"

namespace quintrel {

// The time-stamp counter (RDTSC, EDX:EAX), read bare: no serialising
// instruction before or after it.
std::uint64_t ReadTimeStampCounter();

// The counter's rate: the ticks across a sleep of 1000 milliseconds divided by
// the sleep's real length on the high-resolution counter, so that a sleep
// that overshoots does not inflate the figure.
std::int64_t MeasureTscPerSecond();

// The arithmetic of MeasureTscPerSecond: ticks per second over `nanoseconds`,
// rounded to the nearest tick; 0 when no time passed or the counter went
// backwards.
std::int64_t TicksPerSecond(std::int64_t ticks, std::int64_t nanoseconds);

// The processor clock in MHz: the counter ticks across a sleep of the given
// milliseconds, divided by the time the high-resolution counter saw pass
// during the same sleep. The length of the sleep only sets how long the
// measurement takes (longer is finer); how long the sleep really lasts does
// not matter. Returns 0 when the high-resolution counter reports no frequency
// or no time passed, as "no estimate".
float MeasureClockBySleep(std::int32_t milliseconds);

// The arithmetic of MeasureClockBySleep: counter ticks per second of
// performance_counts / frequency, in MHz, computed in double precision and
// rounded to single precision at the end. 0 when frequency or
// performance_counts is not positive.
float ClockMhzFromReadings(std::int64_t counter_ticks, std::int64_t performance_counts,
                           std::int64_t frequency);

}  // namespace quintrel
