#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/priority.h"

namespace quintrel {
namespace {

using P = SchedulingPolicy;
constexpr SchedulingState kDefault{P::Other, 0, 0};
// The idle class: the lowest priority under the normal scheduler, never
// SCHED_IDLE, which starves the program's own window on a busy machine.
constexpr SchedulingState kIdle{P::Other, 0, 19};

std::string Show(const SchedulingState& s) {
    static const char* const names[] = {"Other", "Batch", "Idle", "Fifo", "RoundRobin", "Deadline"};
    return std::string(names[static_cast<int>(s.policy)]) + "/" + std::to_string(s.rt_priority) + "/nice " +
           std::to_string(s.nice);
}

SchedulingLimits Limits(std::uint64_t nice, std::uint64_t rtprio, bool cap = false, bool rttime_unlimited = true) {
    SchedulingLimits l;
    l.rlimit_nice = nice;
    l.rlimit_rtprio = rtprio;
    l.cap_sys_nice = cap;
    l.rttime_unlimited = rttime_unlimited;
    return l;
}

// What the kernel allows when the calling thread moves from `from` to `to`
// the way SetPriorityClass moves it (nice value first, then the policy),
// written after kernel/sched/core.c and kernel/sys.c rather than after the
// planner, so that the two can check each other.
bool KernelAllows(const SchedulingState& from, const SchedulingState& to, const SchedulingLimits& l) {
    const auto can_nice = [&](int nice) { return l.cap_sys_nice || static_cast<std::uint64_t>(20 - nice) <= l.rlimit_nice; };
    if (to.nice < from.nice && !can_nice(to.nice)) return false;  // set_one_prio
    const bool from_rt = from.policy == P::Fifo || from.policy == P::RoundRobin;
    const bool to_rt = to.policy == P::Fifo || to.policy == P::RoundRobin;
    if (from.policy == P::Idle && to.policy != P::Idle && !can_nice(to.nice)) return false;
    if (to_rt && !l.cap_sys_nice) {
        if (to.policy != from.policy && l.rlimit_rtprio == 0) return false;
        const int current = from_rt ? from.rt_priority : 0;
        if (to.rt_priority > current && static_cast<std::uint64_t>(to.rt_priority) > l.rlimit_rtprio) return false;
    }
    return true;
}

TEST(PriorityPlan, WhatEachClassMeansUnderGivenLimits) {
    struct Case {
        const char* what;
        SchedulingState startup;
        SchedulingLimits limits;
        SchedulingState realtime, idle;
    } cases[] = {
        {"ordinary user: nothing may be undone, so nothing changes", kDefault, Limits(0, 0), kDefault, kDefault},
        {"CAP_SYS_NICE", kDefault, Limits(0, 0, true), {P::Fifo, kRealTimePriority, -20}, kIdle},
        {"RLIMIT_NICE 20: back to 0 is allowed", kDefault, Limits(20, 0), kDefault, kIdle},
        {"RLIMIT_NICE 25: down to -5", kDefault, Limits(25, 0), {P::Other, 0, -5}, kIdle},
        {"RLIMIT_NICE 15 cannot return to 0", kDefault, Limits(15, 0), kDefault, kDefault},
        {"RLIMIT_RTPRIO 10 without RLIMIT_NICE: nice 19 could not be left", kDefault, Limits(0, 10),
         {P::Fifo, 10, 0}, kDefault},
        {"RLIMIT_RTPRIO 95 and RLIMIT_NICE 40", kDefault, Limits(40, 95), {P::Fifo, kRealTimePriority, -20},
         kIdle},
        {"RLIMIT_RTTIME would kill a long measurement", kDefault, Limits(0, 0, true, false), {P::Other, 0, -20},
         kIdle},
        {"started at nice 19 by an ordinary user", {P::Other, 0, 19}, Limits(0, 0), {P::Other, 0, 19},
         {P::Other, 0, 19}},
        {"started at nice 5 with RLIMIT_NICE 20", {P::Other, 0, 5}, Limits(20, 0), {P::Other, 0, 0}, kIdle},
        {"started under SCHED_IDLE, not allowed to leave", {P::Idle, 0, 0}, Limits(0, 0), {P::Idle, 0, 0},
         {P::Idle, 0, 0}},
        {"started under SCHED_FIFO 80", {P::Fifo, 80, 0}, Limits(0, 0, true), {P::Fifo, 80, -20}, kIdle},
        {"started under SCHED_BATCH", {P::Batch, 0, 0}, Limits(0, 0, true), {P::Fifo, kRealTimePriority, -20},
         kIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Show(PlanPriorityClass(PriorityClass::RealTime, c.startup, c.limits)), Show(c.realtime));
        EXPECT_EQ(Show(PlanPriorityClass(PriorityClass::Idle, c.startup, c.limits)), Show(c.idle));
        EXPECT_EQ(Show(PlanPriorityClass(PriorityClass::Normal, c.startup, c.limits)), Show(c.startup));
    }
    EXPECT_EQ(Show(PlanPriorityClass(PriorityClass::Normal, {P::Deadline, 0, 3}, Limits(0, 0))),
              Show({P::Other, 0, 3}))
        << "a policy the program cannot set again is taken as SCHED_OTHER";
}

// Whatever the start and the limits: every class that can be reached from
// the start can still be reached after any sequence of classes, so no class
// ever leaves the thread in a state it cannot leave.
TEST(PriorityPlan, NoClassLeavesAStateThatCannotBeLeft) {
    std::vector<SchedulingState> startups;
    for (const int nice : {-20, -5, 0, 5, 19}) {
        for (const P p : {P::Other, P::Batch, P::Idle}) startups.push_back({p, 0, nice});
        startups.push_back({P::Fifo, 10, nice});
        startups.push_back({P::RoundRobin, 60, nice});
    }
    std::vector<SchedulingLimits> limits;
    const std::uint64_t nice_limits[] = {0, 1, 15, 20, 21, 40, SchedulingLimits::kUnlimited};
    for (const std::uint64_t nice : nice_limits) {
        for (const std::uint64_t rt : {std::uint64_t{0}, std::uint64_t{10}, std::uint64_t{99}}) {
            for (const bool cap : {false, true}) {
                for (const bool rttime : {false, true}) limits.push_back(Limits(nice, rt, cap, rttime));
            }
        }
    }
    const PriorityClass classes[] = {PriorityClass::Normal, PriorityClass::Idle, PriorityClass::RealTime};
    for (const SchedulingState& startup : startups) {
        for (const SchedulingLimits& l : limits) {
            for (const PriorityClass from : classes) {
                const SchedulingState here = PlanPriorityClass(from, startup, l);
                if (!KernelAllows(startup, here, l)) continue;  // never reached, so never left
                for (const PriorityClass to : classes) {
                    const SchedulingState there = PlanPriorityClass(to, startup, l);
                    if (!KernelAllows(startup, there, l)) continue;
                    EXPECT_TRUE(KernelAllows(here, there, l))
                        << "start " << Show(startup) << ", RLIMIT_NICE " << l.rlimit_nice << ", RLIMIT_RTPRIO "
                        << l.rlimit_rtprio << ", cap " << l.cap_sys_nice << ": " << Show(here) << " -> "
                        << Show(there);
                }
            }
        }
    }
}

bool SameOrFairFallback(const SchedulingState& now, const SchedulingState& plan) {
    // A kernel may refuse SCHED_FIFO for reasons no limit shows (a control
    // group without real-time time); the nice value is then all there is.
    if (now == plan) return true;
    return plan.policy == P::Fifo && now == SchedulingState{P::Other, 0, plan.nice};
}

// On this machine, on a thread of its own so that the test runner's thread
// keeps its scheduling.
TEST(PriorityNative, RealTimeIdleRealTimeAndBackToNormal) {
    std::vector<std::string> failures;
    std::thread worker([&failures] {
        const SchedulingLimits limits = CurrentSchedulingLimits();
        const SchedulingState startup = StartupScheduling();
        if (!(CurrentScheduling() == startup)) failures.push_back("the thread did not start in the start-up state");
        const PriorityClass sequence[] = {PriorityClass::RealTime, PriorityClass::Idle, PriorityClass::RealTime,
                                          PriorityClass::Idle, PriorityClass::Normal};
        for (const PriorityClass cls : sequence) {
            const bool reached = SetPriorityClass(cls);
            const SchedulingState now = CurrentScheduling();
            const SchedulingState plan = PlanPriorityClass(cls, startup, limits);
            if (!SameOrFairFallback(now, plan)) {
                failures.push_back("class " + std::to_string(static_cast<int>(cls)) + ": " + Show(now) +
                                   ", planned " + Show(plan));
            }
            if (cls == PriorityClass::RealTime && reached != (now.policy == P::Fifo || now.policy == P::RoundRobin)) {
                failures.push_back("real-time result does not match the state");
            }
        }
        if (!(CurrentScheduling() == startup)) failures.push_back("normal did not return to the start-up state");
    });
    worker.join();
    for (const auto& f : failures) ADD_FAILURE() << f;
    if (CurrentSchedulingLimits().cap_sys_nice) {
        RecordProperty("cap_sys_nice", "yes");
    }
}

TEST(PriorityNative, WithPrivilegesTheClassesReachTheirLevels) {
    if (!CurrentSchedulingLimits().cap_sys_nice || !(StartupScheduling() == kDefault)) {
        GTEST_SKIP() << "needs CAP_SYS_NICE and a default start-up state";
    }
    SchedulingState after_realtime, after_idle, after_again, started_during_realtime;
    bool idle_reached = false;
    std::thread worker([&] {
        SetPriorityClass(PriorityClass::RealTime);
        after_realtime = CurrentScheduling();
        std::thread started_meanwhile([&] { started_during_realtime = CurrentScheduling(); });
        started_meanwhile.join();
        idle_reached = SetPriorityClass(PriorityClass::Idle);
        after_idle = CurrentScheduling();
        SetPriorityClass(PriorityClass::RealTime);
        after_again = CurrentScheduling();
        SetPriorityClass(PriorityClass::Normal);
    });
    worker.join();
    EXPECT_EQ(after_realtime.nice, -20);
    EXPECT_TRUE(after_realtime.policy == P::Fifo || after_realtime.policy == P::Other) << Show(after_realtime);
    EXPECT_TRUE(idle_reached);
    EXPECT_EQ(Show(after_idle), Show(kIdle));
    EXPECT_EQ(Show(after_again), Show(after_realtime)) << "real-time again after idle";
    EXPECT_EQ(Show(started_during_realtime), Show(kDefault)) << "a thread started during real-time inherits nothing";
}

// Runs `body` in a child process that has given up every privilege over
// scheduling (RLIMIT_NICE and RLIMIT_RTPRIO 0, and, when the tests run as
// root, the user nobody), and returns what it reports.
std::string InUnprivilegedChild(std::uint64_t rlimit_nice, const std::function<std::string()>& body) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(pipe_fds[0]);
        std::string report;
        const struct rlimit nice{static_cast<rlim_t>(rlimit_nice), static_cast<rlim_t>(rlimit_nice)};
        const struct rlimit zero{0, 0};
        if (setrlimit(RLIMIT_NICE, &nice) != 0) {
            report = "skip: RLIMIT_NICE " + std::to_string(rlimit_nice) + " is above the hard limit";
        } else if (setrlimit(RLIMIT_RTPRIO, &zero) != 0) {
            report = "setrlimit(RLIMIT_RTPRIO) failed";
        } else if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            report = "could not drop root";
        } else {
            report = body();
        }
        const ssize_t written = write(pipe_fds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(pipe_fds[1]);
    std::string report;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child failed)";
    return report;
}

TEST(PriorityUnprivileged, AnOrdinaryUserKeepsTheStartUpState) {
    if (!(StartupScheduling() == kDefault)) GTEST_SKIP() << "the test process did not start in the default state";
    const std::string report = InUnprivilegedChild(0, [] {
        std::string r;
        if (CurrentSchedulingLimits().cap_sys_nice) r += "still privileged; ";
        if (SetPriorityClass(PriorityClass::RealTime)) r += "real-time reported as reached; ";
        if (!(CurrentScheduling() == kDefault)) r += "after real-time: " + Show(CurrentScheduling()) + "; ";
        SetPriorityClass(PriorityClass::Idle);
        if (!(CurrentScheduling() == kDefault)) r += "after idle: " + Show(CurrentScheduling()) + "; ";
        SetPriorityClass(PriorityClass::RealTime);
        if (!SetPriorityClass(PriorityClass::Normal)) r += "normal not reached; ";
        // The proof that the rules were read right: this user cannot lower
        // its nice value again once it raised it.
        if (setpriority(PRIO_PROCESS, 0, 1) != 0) r += "could not raise nice; ";
        if (setpriority(PRIO_PROCESS, 0, 0) == 0) r += "lowering nice was allowed after all; ";
        return r;
    });
    EXPECT_EQ(report, "");
}

TEST(PriorityUnprivileged, WithRlimitNiceIdleIsTakenAndLeft) {
    if (!(StartupScheduling() == kDefault)) GTEST_SKIP() << "the test process did not start in the default state";
    const std::string report = InUnprivilegedChild(20, [] {
        std::string r;
        if (SetPriorityClass(PriorityClass::Idle) == false) r += "idle not reached; ";
        if (!(CurrentScheduling() == kIdle)) r += "idle: " + Show(CurrentScheduling()) + "; ";
        SetPriorityClass(PriorityClass::RealTime);
        if (!(CurrentScheduling() == kDefault)) r += "real-time after idle: " + Show(CurrentScheduling()) + "; ";
        SetPriorityClass(PriorityClass::Idle);
        if (!SetPriorityClass(PriorityClass::Normal)) r += "normal not reached after idle; ";
        return r;
    });
    if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace quintrel
