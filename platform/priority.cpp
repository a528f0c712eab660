#include "platform/priority.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quintrel {
namespace {

bool IsRealTime(SchedulingPolicy p) { return p == SchedulingPolicy::Fifo || p == SchedulingPolicy::RoundRobin; }

int ToLinux(SchedulingPolicy p) {
    switch (p) {
        case SchedulingPolicy::Batch: return SCHED_BATCH;
        case SchedulingPolicy::Idle: return SCHED_IDLE;
        case SchedulingPolicy::Fifo: return SCHED_FIFO;
        case SchedulingPolicy::RoundRobin: return SCHED_RR;
        case SchedulingPolicy::Other:
        case SchedulingPolicy::Deadline: break;
    }
    return SCHED_OTHER;
}

SchedulingPolicy FromLinux(int policy) {
    switch (policy & ~SCHED_RESET_ON_FORK) {
        case SCHED_OTHER: return SchedulingPolicy::Other;
        case SCHED_BATCH: return SchedulingPolicy::Batch;
        case SCHED_IDLE: return SchedulingPolicy::Idle;
        case SCHED_FIFO: return SchedulingPolicy::Fifo;
        case SCHED_RR: return SchedulingPolicy::RoundRobin;
        default: return SchedulingPolicy::Deadline;
    }
}

std::uint64_t SoftLimit(int resource) {
    struct rlimit r {};
    if (::getrlimit(resource, &r) != 0) return 0;
    return r.rlim_cur == RLIM_INFINITY ? SchedulingLimits::kUnlimited : static_cast<std::uint64_t>(r.rlim_cur);
}

// A start-up state the program can set again: a policy only the kernel's
// own interfaces set (SCHED_DEADLINE) becomes SCHED_OTHER at its nice value.
SchedulingState Settable(SchedulingState s) {
    if (s.policy == SchedulingPolicy::Deadline) s.policy = SchedulingPolicy::Other;
    if (!IsRealTime(s.policy)) s.rt_priority = 0;
    s.nice = std::clamp(s.nice, -20, 19);
    return s;
}

int HighestRtPriority(const SchedulingLimits& limits) {
    if (limits.cap_sys_nice) return limits.fifo_max_priority;
    return static_cast<int>(std::min<std::uint64_t>(limits.rlimit_rtprio, static_cast<std::uint64_t>(limits.fifo_max_priority)));
}

// The lowest nice value this process may set, or 20 when it may lower none.
int LowestNice(const SchedulingLimits& limits) {
    for (int n = -20; n <= 19; ++n) {
        if (MayLowerNiceTo(n, limits)) return n;
    }
    return 20;
}

SchedulingState ReadThreadState() noexcept {
    SchedulingState s;
    const int policy = ::sched_getscheduler(0);
    s.policy = policy < 0 ? SchedulingPolicy::Other : FromLinux(policy);
    struct sched_param param {};
    if (IsRealTime(s.policy) && ::sched_getparam(0, &param) == 0) s.rt_priority = param.sched_priority;
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    s.nice = (nice == -1 && errno != 0) ? 0 : nice;
    return s;
}

// Taken while the program's static objects are built, on its main thread.
const SchedulingState g_startup = ReadThreadState();

// Whether the kernel grants what CAP_SYS_NICE grants, asked on a thread of
// its own so that the caller's state does not change: that thread raises its
// nice value to 19 and tries to lower it to a value RLIMIT_NICE does not
// allow. Where RLIMIT_NICE allows every value, it tries a real-time priority
// above RLIMIT_RTPRIO instead.
bool ProbeCapSysNice(const SchedulingLimits& limits) noexcept {
    const bool nice_test = limits.rlimit_nice < 40;
    if (!nice_test && limits.rlimit_rtprio >= static_cast<std::uint64_t>(limits.fifo_max_priority)) return false;
    bool granted = false;
    try {
        std::thread probe([&granted, nice_test, &limits] {
            if (nice_test) {
                const auto tid = static_cast<id_t>(::gettid());
                granted = ::setpriority(PRIO_PROCESS, tid, 19) == 0 && ::setpriority(PRIO_PROCESS, tid, -20) == 0 &&
                          ::getpriority(PRIO_PROCESS, tid) == -20;
            } else {
                struct sched_param param {};
                param.sched_priority = limits.fifo_max_priority;
                granted = ::sched_setscheduler(0, SCHED_FIFO, &param) == 0;
            }
        });
        probe.join();
    } catch (...) {
        return false;
    }
    return granted;
}

// Puts the calling thread into `target`: the nice value first, then the
// policy, an order in which every step is allowed whenever the whole move is.
void Apply(const SchedulingState& target) noexcept {
    const auto tid = static_cast<id_t>(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, tid);
    if (!(nice == -1 && errno != 0) && nice != target.nice) ::setpriority(PRIO_PROCESS, tid, target.nice);
    struct sched_param param {};
    param.sched_priority = IsRealTime(target.policy) ? target.rt_priority : 0;
    // Threads started meanwhile (by the toolkit, say) begin at the default
    // policy and nice value instead of inheriting a real-time class that
    // nothing would take back from them. Without privileges the flag cannot
    // be cleared once set, so every change sets it.
    ::sched_setscheduler(0, ToLinux(target.policy) | SCHED_RESET_ON_FORK, &param);
}

bool Reached(PriorityClass cls, const SchedulingState& now) {
    switch (cls) {
        case PriorityClass::RealTime: return IsRealTime(now.policy);
        case PriorityClass::Idle: return now.policy == SchedulingPolicy::Idle || now.nice == 19;
        case PriorityClass::Normal: break;
    }
    return now == Settable(g_startup);
}

}  // namespace

bool MayLowerNiceTo(int nice, const SchedulingLimits& limits) {
    if (limits.cap_sys_nice) return true;
    const auto needed = static_cast<std::uint64_t>(20 - std::clamp(nice, -20, 19));  // 1..40
    return limits.rlimit_nice >= needed;
}

bool MayEnter(const SchedulingState& state, const SchedulingLimits& limits) {
    // Lowering the nice value to the state's own is the hardest step from
    // a higher value or from SCHED_IDLE; real-time policies also need their
    // priority to be allowed.
    if (!MayLowerNiceTo(state.nice, limits)) return false;
    if (IsRealTime(state.policy)) return state.rt_priority >= 1 && state.rt_priority <= HighestRtPriority(limits);
    return true;
}

SchedulingState PlanPriorityClass(PriorityClass cls, const SchedulingState& startup_state,
                                  const SchedulingLimits& limits) {
    const SchedulingState startup = Settable(startup_state);
    switch (cls) {
        case PriorityClass::Normal:
            return startup;

        case PriorityClass::RealTime: {
            if (startup.policy == SchedulingPolicy::Idle && !MayLowerNiceTo(startup.nice, limits)) {
                return startup;  // SCHED_IDLE from the start, and not allowed to leave it
            }
            const int nice = std::min(startup.nice, LowestNice(limits));
            const int highest = HighestRtPriority(limits);
            if (limits.rttime_unlimited && highest >= 1) {
                const int priority = std::min(kRealTimePriority, highest);
                if (IsRealTime(startup.policy) && startup.rt_priority >= priority) {
                    return {startup.policy, startup.rt_priority, nice};
                }
                return {SchedulingPolicy::Fifo, priority, nice};
            }
            if (IsRealTime(startup.policy)) return {startup.policy, startup.rt_priority, nice};
            return {SchedulingPolicy::Other, 0, nice};
        }

        case PriorityClass::Idle: {
            const SchedulingState lowest{SchedulingPolicy::Other, 0, 19};
            if (MayEnter(startup, limits) && MayEnter(PlanPriorityClass(PriorityClass::RealTime, startup, limits), limits)) {
                return lowest;
            }
            return startup;
        }
    }
    return startup;
}

bool SetPriorityClass(PriorityClass cls) noexcept {
    switch (cls) {
        case PriorityClass::Normal:
        case PriorityClass::Idle:
        case PriorityClass::RealTime:
            break;
        default:
            return false;  // not a class
    }
    const SchedulingState target = PlanPriorityClass(cls, g_startup, CurrentSchedulingLimits());
    Apply(target);
    return Reached(cls, ReadThreadState());
}

SchedulingState CurrentScheduling() noexcept { return ReadThreadState(); }

SchedulingState StartupScheduling() noexcept { return g_startup; }

SchedulingLimits CurrentSchedulingLimits() noexcept {
    SchedulingLimits limits;
    limits.rlimit_nice = SoftLimit(RLIMIT_NICE);
    limits.rlimit_rtprio = SoftLimit(RLIMIT_RTPRIO);
    limits.rttime_unlimited = SoftLimit(RLIMIT_RTTIME) == SchedulingLimits::kUnlimited;
    const int fifo_max = ::sched_get_priority_max(SCHED_FIFO);
    limits.fifo_max_priority = fifo_max > 0 ? fifo_max : 99;
    limits.cap_sys_nice = ProbeCapSysNice(limits);
    return limits;
}

}  // namespace quintrel
