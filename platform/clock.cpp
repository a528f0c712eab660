#include "platform/clock.h"

#include <cerrno>
#include <time.h>

namespace quintrel {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

}  // namespace

void Sleep(std::int32_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    // Sleep until an absolute deadline: after an interruption the same
    // deadline is asked for again, so no time is lost or added by restarts.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const std::int64_t nanoseconds =
        deadline.tv_nsec + static_cast<std::int64_t>(milliseconds % 1000) * 1'000'000;
    deadline.tv_sec += milliseconds / 1000 + nanoseconds / kNanosecondsPerSecond;
    deadline.tv_nsec = static_cast<long>(nanoseconds % kNanosecondsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

std::int64_t QueryPerformanceCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

std::int64_t QueryPerformanceFrequency() { return kNanosecondsPerSecond; }

std::int64_t ThreadCpuNanoseconds() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<std::int64_t>(used.tv_sec) * kNanosecondsPerSecond + used.tv_nsec;
}

}  // namespace quintrel
