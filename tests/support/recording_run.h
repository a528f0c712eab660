// Run settings for a benchmark run of recording kernels (KernelRecorder):
// the priority class left alone and reported raised, no cycle counter, the
// thread's time taken as the wall time (so no run counts as busy), and a
// counter of 2 GHz. `table` must outlive the run.
#pragma once

#include <cstdint>

#include "measure/kernels.h"
#include "platform/clock.h"
#include "run/benchmark.h"

namespace quintrel::test {

inline RunSettings RecordingRunSettings(KernelTable table) {
    RunSettings settings;
    settings.kernels = table;
    settings.set_priority = [](PriorityClass) {};
    settings.priority_raised = [] { return true; };
    settings.use_cycle_counter = false;
    settings.thread_time = [] { return QueryPerformanceCounter(); };
    settings.measure_tsc_per_second = [] { return std::int64_t{2'000'000'000}; };
    return settings;
}

}  // namespace quintrel::test
