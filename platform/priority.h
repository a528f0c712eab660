// Process priority classes on Linux.
//
// The program knows three classes: real-time for the measurements, idle
// after them, and normal. Linux schedules threads, not processes: a thread
// has a policy (SCHED_OTHER, SCHED_BATCH, SCHED_IDLE, SCHED_FIFO, SCHED_RR)
// and a nice value. SetPriorityClass changes the calling thread only: the
// program's work runs on its GUI thread, and the toolkit's helper threads
// sleep in the kernel until they have events to deliver.
//
// The rules that decide what a class means here (sched(7), setpriority(2),
// getrlimit(2)):
// - Raising the nice value (lowering the priority) is always allowed.
//   Lowering it to n needs CAP_SYS_NICE or an RLIMIT_NICE of at least 20 - n,
//   whatever the value was before. An ordinary user (RLIMIT_NICE 0) can
//   therefore never come back down once the value went up.
// - SCHED_FIFO needs CAP_SYS_NICE or an RLIMIT_RTPRIO of at least the
//   priority; leaving it is always allowed.
// - Leaving SCHED_IDLE is allowed only where lowering the nice value to its
//   current value would be.
// - A real-time thread that runs longer than RLIMIT_RTTIME without blocking
//   is sent SIGXCPU and then killed.
//
// So: normal is the state the process started in; real-time is SCHED_FIFO
// where that is allowed and RLIMIT_RTTIME cannot kill a long measurement,
// with the lowest nice value allowed in any case (never above the start-up
// value); idle is nice 19 under the normal scheduler (SCHED_OTHER), but only
// when both normal and real-time can still be reached from there. Otherwise
// idle leaves the start-up state, the lowest state this process is sure to
// leave again.
//
// Idle is not SCHED_IDLE: a SCHED_IDLE thread runs only when nothing else
// wants the processor, so on a busy machine the program's own window waited
// over a second to repaint after a click. Nice 19 yields to everything else
// just as willingly and still gets its small share of the processor.
#pragma once

#include <cstdint>

namespace quintrel {

enum class PriorityClass : std::uint32_t {
    Normal = 0x20,
    Idle = 0x40,
    RealTime = 0x100,
};

// Deadline stands for SCHED_DEADLINE and any policy this program does not
// set itself; a plan treats it like Other.
enum class SchedulingPolicy { Other, Batch, Idle, Fifo, RoundRobin, Deadline };

struct SchedulingState {
    SchedulingPolicy policy = SchedulingPolicy::Other;
    int rt_priority = 0;  // 1..99 under Fifo and RoundRobin, 0 otherwise
    int nice = 0;         // -20..19

    friend bool operator==(const SchedulingState&, const SchedulingState&) = default;
};

// What the kernel lets this process do.
struct SchedulingLimits {
    static constexpr std::uint64_t kUnlimited = UINT64_MAX;
    std::uint64_t rlimit_nice = 0;    // soft RLIMIT_NICE
    std::uint64_t rlimit_rtprio = 0;  // soft RLIMIT_RTPRIO
    bool rttime_unlimited = true;     // soft RLIMIT_RTTIME is RLIM_INFINITY
    bool cap_sys_nice = false;        // the kernel lets it lower its nice value beyond RLIMIT_NICE
    int fifo_max_priority = 99;       // sched_get_priority_max(SCHED_FIFO)
};

// The SCHED_FIFO priority of the real-time class when nothing limits it:
// below the kernel's threaded interrupt handlers (50) and its own per-CPU
// threads (99), above every ordinary process.
inline constexpr int kRealTimePriority = 49;

// Whether a thread may lower its nice value to `nice`.
bool MayLowerNiceTo(int nice, const SchedulingLimits& limits);

// Whether a thread in any state may be put into `state`.
bool MayEnter(const SchedulingState& state, const SchedulingLimits& limits);

// The state `cls` stands for, for a process that started in `startup`.
SchedulingState PlanPriorityClass(PriorityClass cls, const SchedulingState& startup,
                                  const SchedulingLimits& limits);

// Moves the calling thread to the state `cls` stands for. True when the
// thread now runs at the class's own level (real-time: a real-time policy;
// idle: nice 19; normal: the start-up state); false when the
// class could not be set, wholly or partly. Never throws; the result may be
// ignored.
bool SetPriorityClass(PriorityClass cls) noexcept;

// The calling thread's state.
SchedulingState CurrentScheduling() noexcept;

// The state of the process's main thread when the program started.
SchedulingState StartupScheduling() noexcept;

// The limits in force for the calling thread now.
SchedulingLimits CurrentSchedulingLimits() noexcept;

}  // namespace quintrel
