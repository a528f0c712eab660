#include "run/benchmark.h"

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"

namespace quintrel {

RunState run_state;

namespace {

constexpr KernelFamily kRunOrder[] = {KernelFamily::Mmx, KernelFamily::Fpu, KernelFamily::ThreeDNow,
                                      KernelFamily::Sse, KernelFamily::Sse2};

void RunKernels(const RunSettings& settings, RunObserver& observer, RunOutcome& outcome) {
    const std::vector<const KernelEntry*> schedule = RunSchedule(settings.kernels, run_state.Flags);
    auto next = schedule.begin();

    // The MMX family's first kernel starts the figure at ProgressOffset + 2.
    if (next != schedule.end() && (*next)->family == KernelFamily::Mmx) {
        const KernelEntry& first = **next++;
        run_state.ProgressValue = run_state.ProgressOffset + 2;
        first.run();
        outcome.kernels_run.push_back(first.id);
        observer.KernelDone(first, run_state.ProgressValue);
        for (; next != schedule.end() && (*next)->family == KernelFamily::Mmx; ++next) {
            RunKernelStep(**next, observer);
            outcome.kernels_run.push_back((*next)->id);
        }
    }
    observer.FirstFamilyDone();

    for (; next != schedule.end(); ++next) {
        RunKernelStep(**next, observer);
        outcome.kernels_run.push_back((*next)->id);
    }
}

}  // namespace

FamilyFlags CurrentFamilyFlags() {
    FamilyFlags flags;
    flags.Mmx = cls_id.FeatureEdx[23] == 1 ? 1 : 0;
    flags.Sse = cls_id.FeatureEdx[25] == 1 ? 1 : 0;
    flags.Sse2 = cls_id.FeatureEdx[26] == 1 ? 1 : 0;
    flags.ThreeDNow = cpuid.ExtFeatureEdx[31] == 1 ? 1 : 0;
    return flags;
}

std::vector<const KernelEntry*> RunSchedule(KernelTable kernels, const FamilyFlags& flags) {
    std::vector<const KernelEntry*> schedule;
    for (const KernelFamily family : kRunOrder) {
        if (!flags.Has(family)) {
            continue;
        }
        for (const KernelEntry& entry : kernels) {
            if (entry.family == family && entry.run != nullptr) {
                schedule.push_back(&entry);
            }
        }
    }
    return schedule;
}

void RunKernelStep(const KernelEntry& kernel, RunObserver& observer) {
    kernel.run();
    run_state.ProgressValue += 2;
    observer.KernelDone(kernel, run_state.ProgressValue);
}

RunOutcome RunBenchmark(const RunSettings& settings, RunObserver& observer) {
    RunOutcome outcome;
    try {
        observer.RunStarting();
        settings.set_priority(PriorityClass::RealTime);

        ReadFeatureFlags();
        run_state.Flags = CurrentFamilyFlags();
        const FamilyFlags& flags = run_state.Flags;
        run_state.ExtensionCount = flags.Mmx + flags.ThreeDNow + flags.Sse + flags.Sse2 + 1;
        run_state.ProgressValue = run_state.ExtensionCount;
        run_state.TscPerSecond = 0;

        observer.KernelsStarting();
        run_state.ProgressOffset = 100 / (50 / run_state.ExtensionCount);
        RunKernels(settings, observer, outcome);
        observer.KernelsDone();

        outcome.latency_rows = LatencyRows(KernelResult);
        observer.LatencyRowsReady(outcome.latency_rows);

        run_state.TscPerSecond = settings.measure_tsc_per_second();
        outcome.throughput_rows = ThroughputRows(run_state.TscPerSecond, run_state.Flags, KernelResult);
        observer.ThroughputRowsReady(outcome.throughput_rows);

        settings.set_priority(PriorityClass::Idle);
    } catch (...) {
        // Leave the process as a completed run would, then pass the error on.
        try {
            settings.set_priority(PriorityClass::Idle);
        } catch (...) {
        }
        try {
            observer.RunEnded(false);
        } catch (...) {
        }
        throw;
    }
    observer.RunEnded(true);
    outcome.state = run_state;
    return outcome;
}

}  // namespace quintrel
