// The benchmark run: priority, feature gating, the kernels family by family
// with the progress figure, then the result rows.
//
// RunBenchmark is the run itself and knows no window: what a window does
// along the way (the wait cursor, the progress dialog, the repaints, the
// charts) it leaves to a RunObserver, which it calls at fixed points. The
// "start" button (ui/unit1_run.cpp) and quintrel-cli (run/headless.h) both
// run through it, so both see the same gating, order, figures and rows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/cpu.h"
#include "measure/cycle_meter.h"
#include "measure/kernel_figures.h"
#include "measure/kernels.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/identify.h"
#include "platform/priority.h"
#include "run/result_tables.h"

namespace quintrel {

// What a run takes from its surroundings; tests replace the parts that would
// execute instructions the processor lacks, take a second, or change the
// scheduling of the test process.
struct RunSettings {
    // The kernels, in run order within each family (see measure/kernels.h).
    // Entries without `run` are skipped.
    KernelTable kernels = kKernelTable;
    // Sets the process priority class; the result is of no interest to the run.
    std::function<void(PriorityClass)> set_priority = [](PriorityClass cls) { SetPriorityClass(cls); };
    // Counter ticks per second, from one second of sleep.
    std::function<std::int64_t()> measure_tsc_per_second = MeasureTscPerSecond;
    // A short run: each kernel for a few hundred thousand iterations, N and
    // 2N differenced over several rounds; the counter's rate comes from the
    // run itself instead of a second of sleep.
    bool quick = false;
    // What the processor says about its counter (CPUID through ExecuteCpuid).
    std::function<ClockFacts()> clock_facts = CurrentClockFacts;
    // Whether to ask the system for a core-cycle counter.
    bool use_cycle_counter = true;
    // Whether the real-time class raised the priority above the start-up
    // state, asked right after it was set.
    std::function<bool()> priority_raised = PriorityRaised;
    // Ticks across rounds of the calibration chain (tests give a fake one).
    std::function<std::uint64_t(std::uint64_t)> calibration_chain = CalibrationChain;
    // Reads the thread's cycle counter; empty: the system's (tests give a fake).
    std::function<std::optional<CycleCounterReading>()> cycle_counter;
    // Processor time this thread has used, in nanoseconds: a run whose
    // thread got less than 90 % of the wall time was busy. Tests give a fake.
    std::function<std::int64_t()> thread_time = ThreadCpuNanoseconds;
    // Keep the thread on the logical processor it starts on for the kernels,
    // and let it go where it could before afterwards.
    bool pin_thread = true;
    // The figure of a kernel's kept samples, and who hears every kernel's
    // samples (the cycles bench).
    FigureStatistic statistic = FigureStatistic::Median;
    std::function<void(const KernelEntry&, std::span<const Sample>)> samples_taken;
    // The processor, identified once at the start of the run: the family
    // flags and everything the run's readers say about the processor come
    // from it.
    std::function<Identification()> identify = [] { return Identify(CurrentCpuidSource()); };
    // Who ran it ("quintrel", "quintrel-cli"), its version and the date the
    // run gets (RunDateNow when empty).
    std::string program = "quintrel";
    std::string program_version;
    std::function<std::string()> date;

    // The clock facts of this processor: invariant counter (CPUID
    // 80000007h EDX bit 8, where the highest extended leaf reaches it) and
    // the hypervisor flag (CPUID 1 ECX bit 31).
    static ClockFacts CurrentClockFacts();
    // A real-time policy, or a nice value below the start-up one.
    static bool PriorityRaised();
};

// Where a run stands: the family flags and the progress figures of the
// progress dialog, the counter's rate and the figures measured.
struct RunState {
    FamilyFlags Flags;                // MMX, 3DNow!, SSE, SSE2
    std::int32_t ExtensionCount = 0;  // the four flags plus 1: 1 to 5
    std::int32_t ProgressOffset = 0;  // 100 div (50 div ExtensionCount): 2, 4, 6, 8, 10
    std::int32_t ProgressValue = 0;   // the number the progress dialog shows
    std::int64_t TscPerSecond = 0;    // counter ticks per second, measured after the kernels
    KernelFiguresTable Figures;       // ticks and core cycles of every kernel of the run
};

// One run, as one value: what it measured (state.Figures: ticks, cycles and
// their spread, the source of the cycles, the clocks, the conditions), the
// processor it ran on, who ran it and when. The charts, quintrel-cli's text
// and JSON, the run file and the report are all made from it.
struct RunOutcome {
    RunState state;
    std::vector<KernelId> kernels_run;  // in the order they ran
    Identification processor;
    std::string program;          // "quintrel", "quintrel-cli"
    std::string program_version;  // "0.17"
    std::string date;             // "2026-12-12T20:15:03Z" (UTC)
};

// The points at which a run hands over to whoever shows it, in the order
// they come. The default of each does nothing.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Before anything else (the wait cursor goes on here).
    virtual void RunStarting() {}
    // After the flags are read, before the first kernel (the progress dialog
    // appears here), with the number of kernels the run calls.
    virtual void KernelsStarting(int /*kernels*/) {}
    // After each kernel, with the figure the dialog shows now.
    virtual void KernelDone(const KernelEntry& /*kernel*/, std::int32_t /*ProgressValue*/) {}
    // After the MMX family, whether or not it ran, before the FPU family.
    virtual void FirstFamilyDone() {}
    // After the last kernel (the dialog goes here).
    virtual void KernelsDone() {}
    // The latency rows, then (after the tick rate is measured) the
    // throughput rows, to append to the charts, with the run as far as it
    // has come (its date is set at the end).
    virtual void LatencyRowsReady(const RunOutcome& /*run*/, const std::vector<ChartRow>& /*rows*/) {}
    virtual void ThroughputRowsReady(const RunOutcome& /*run*/, const std::vector<ChartRow>& /*rows*/) {}
    // At the very end, after the priority went to idle: `completed` is false
    // when the run ends by an exception, which RunBenchmark passes on after
    // this call. Put back whatever the run changed (the wait cursor).
    virtual void RunEnded(bool /*completed*/) {}
};

// The family flags of an identified processor: MMX, SSE and SSE2 from leaf 1
// EDX bits 23, 25 and 26, 3DNow! from leaf 80000001h EDX bit 31.
FamilyFlags FamilyFlagsOf(const Identification& processor);

// The kernels a run with these flags calls, in order: the families MMX, FPU,
// 3DNow!, SSE, SSE2, each only when present (FPU always), each in the
// table's order; entries without `run` left out.
std::vector<const KernelEntry*> RunSchedule(KernelTable kernels, const FamilyFlags& flags);

// The whole run:
//  1. observer.RunStarting()
//  2. priority class real-time
//  3. settings.identify(); the family flags from its feature words
//  4. ExtensionCount, and ProgressValue starting from it
//  5. observer.KernelsStarting(kernels); the cycle meter warms the core up
//  6. ProgressOffset
//  7. MMX: ProgressValue := ProgressOffset + 2, the first MMX kernel, its
//     KernelDone; RunKernelStep for the other MMX kernels
//  8. observer.FirstFamilyDone()
//  9. FPU, 10. 3DNow!, SSE, SSE2: RunKernelStep for each kernel
// 11. observer.KernelsDone()
// 12. LatencyRows -> observer.LatencyRowsReady
// 13. TscPerSecond (a second of sleep; a quick run takes the rate it saw
//     across its kernels), ThroughputRows -> observer.ThroughputRowsReady
// 14. priority class idle
// 15. observer.RunEnded(true)
// Should anything throw on the way, the priority class still goes to idle and
// RunEnded(false) is called before the exception is passed on. The run
// writes no module-level value: all it found is in what it returns.
RunOutcome RunBenchmark(const RunSettings& settings, RunObserver& observer);

// What went wrong in the measurement itself: the cycle counter's failure,
// and each kernel that was called but has no figure, with the reason
// ("SseAddps has no figure: ..."). Empty when nothing did.
std::vector<std::string> MeasurementWarnings(const KernelFiguresTable& figures);

// The kind of core CPUID leaf 1Ah reports in EAX bits 31-24: "performance"
// (40h), "efficient" (20h), "" for anything else.
std::string CoreTypeName(std::uint32_t leaf_1a_eax);

// The kind of core the calling thread runs on, where the processor has two
// kinds (CPUID 7 EDX bit 15, leaf 1Ah within the highest standard leaf);
// "" otherwise. Through ExecuteCpuid.
std::string CurrentCoreType();

}  // namespace quintrel
