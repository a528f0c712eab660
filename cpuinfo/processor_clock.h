// What the processor says about its time-stamp counter, and the clock the
// processor page shows.
#pragma once

#include <cstdint>

#include "measure/cycle_meter.h"

namespace quintrel {

// Through ExecuteCpuid: the invariant-counter flag (80000007h EDX bit 8,
// where the highest extended leaf reaches it) and the hypervisor flag
// (1 ECX bit 31).
ClockFacts ReadClockFacts();

// The processor's core clock in MHz. Where the counter is the core clock,
// the counter ticks across a sleep of `milliseconds` (MeasureClockBySleep);
// where it is not (invariant, or under a hypervisor), the one-cycle chain
// over 50 ms, whatever `milliseconds` asks for: the counter's rate is not the
// core clock there.
float MeasureProcessorClock(std::int32_t milliseconds);

}  // namespace quintrel
