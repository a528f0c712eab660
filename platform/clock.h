// Sleeping and the high-resolution counter.
//
// The counter counts nanoseconds of CLOCK_MONOTONIC_RAW: it never jumps with
// changes of the wall clock and is not slewed by time synchronisation, so
// differences of two readings measure elapsed time on the same footing as the
// processor's time-stamp counter.
#pragma once

#include <cstdint>

namespace quintrel {

// Blocks the calling thread for at least the given milliseconds. A signal that
// interrupts the sleep does not shorten it: the sleep goes on until the full
// time has passed. Zero or a negative value returns at once.
void Sleep(std::int32_t milliseconds);

// The current reading of the high-resolution counter, in counts of
// QueryPerformanceFrequency().
std::int64_t QueryPerformanceCounter();

// Counts per second of QueryPerformanceCounter(): 1,000,000,000.
std::int64_t QueryPerformanceFrequency();

// Nanoseconds of processor time the calling thread has used so far
// (CLOCK_THREAD_CPUTIME_ID). Set against the high-resolution counter, it
// tells how much of a stretch of time another process took the processor.
std::int64_t ThreadCpuNanoseconds();

}  // namespace quintrel
