#include "platform/cycle_counter.h"

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace quintrel {

std::unique_ptr<ThreadCycleCounter> ThreadCycleCounter::Open() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_CPU_CYCLES;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.read_format = PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING;
    const long descriptor = syscall(SYS_perf_event_open, &attr, 0 /* this thread */, -1 /* any cpu */,
                                    -1 /* no group */, PERF_FLAG_FD_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    std::unique_ptr<ThreadCycleCounter> counter(new ThreadCycleCounter(static_cast<int>(descriptor)));
    // A counter that cannot be read, or that the system does not keep
    // counting, is of no use.
    const std::optional<CycleCounterReading> reading = counter->Read();
    if (!reading || reading->running < reading->enabled) {
        return nullptr;
    }
    return counter;
}

ThreadCycleCounter::~ThreadCycleCounter() { close(descriptor_); }

std::optional<CycleCounterReading> ThreadCycleCounter::Read() const {
    std::uint64_t values[3] = {};  // value, time enabled, time running
    if (read(descriptor_, values, sizeof values) != static_cast<ssize_t>(sizeof values)) {
        return std::nullopt;
    }
    return CycleCounterReading{values[0], values[1], values[2]};
}

}  // namespace quintrel
