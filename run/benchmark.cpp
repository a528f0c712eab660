#include "run/benchmark.h"

#include "cpuinfo/processor_clock.h"
#include "run/run_file.h"

#include <cmath>
#include <utility>

namespace quintrel {

namespace {

constexpr KernelFamily kRunOrder[] = {KernelFamily::Mmx, KernelFamily::Fpu, KernelFamily::ThreeDNow,
                                      KernelFamily::Sse, KernelFamily::Sse2};

// The kernels of the schedule one after another, each measured by `meter`
// into the run's figures; the progress figure goes up by 2 after each (the
// first MMX kernel starts it at ProgressOffset + 2).
void RunKernels(const RunSettings& settings, CycleMeter& meter, RunObserver& observer, RunOutcome& outcome) {
    RunState& state = outcome.state;
    const std::vector<const KernelEntry*> schedule = RunSchedule(settings.kernels, state.Flags);
    auto next = schedule.begin();
    auto measure = [&](const KernelEntry& kernel) {
        state.Figures[kernel.id] = meter.Measure(kernel);
        outcome.kernels_run.push_back(kernel.id);
        observer.KernelDone(kernel, state.ProgressValue);
    };

    if (next != schedule.end() && (*next)->family == KernelFamily::Mmx) {
        state.ProgressValue = state.ProgressOffset + 2;
        measure(**next++);
        for (; next != schedule.end() && (*next)->family == KernelFamily::Mmx; ++next) {
            state.ProgressValue += 2;
            measure(**next);
        }
    }
    observer.FirstFamilyDone();

    for (; next != schedule.end(); ++next) {
        state.ProgressValue += 2;
        measure(**next);
    }
}

}  // namespace

FamilyFlags FamilyFlagsOf(const Identification& processor) {
    const auto bit = [](std::uint32_t word, int n) { return static_cast<std::int32_t>((word >> n) & 1u); };
    FamilyFlags flags;
    flags.Mmx = bit(processor.features.leaf1_edx, 23);
    flags.Sse = bit(processor.features.leaf1_edx, 25);
    flags.Sse2 = bit(processor.features.leaf1_edx, 26);
    flags.ThreeDNow = bit(processor.features.extended_edx, 31);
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

ClockFacts RunSettings::CurrentClockFacts() { return ReadClockFacts(); }

bool RunSettings::PriorityRaised() {
    const SchedulingState now = CurrentScheduling();
    if (now.policy == SchedulingPolicy::Fifo || now.policy == SchedulingPolicy::RoundRobin) {
        return true;
    }
    return now.nice < StartupScheduling().nice;
}

RunOutcome RunBenchmark(const RunSettings& settings, RunObserver& observer) {
    RunOutcome outcome;
    try {
        observer.RunStarting();
        settings.set_priority(PriorityClass::RealTime);
        const bool priority_raised = settings.priority_raised();

        outcome.processor = settings.identify();
        outcome.program = settings.program;
        outcome.program_version = settings.program_version;
        RunState& state = outcome.state;
        state.Flags = FamilyFlagsOf(outcome.processor);
        const FamilyFlags& flags = state.Flags;
        state.ExtensionCount = flags.Mmx + flags.ThreeDNow + flags.Sse + flags.Sse2 + 1;
        state.ProgressValue = state.ExtensionCount;

        observer.KernelsStarting(static_cast<int>(RunSchedule(settings.kernels, state.Flags).size()));
        state.ProgressOffset = 100 / (50 / state.ExtensionCount);
        CycleMeter::Settings meter_settings;
        meter_settings.facts = settings.clock_facts();
        meter_settings.quick = settings.quick;
        meter_settings.use_cycle_counter = settings.use_cycle_counter;
        meter_settings.chain = settings.calibration_chain;
        CycleMeter meter(std::move(meter_settings));
        meter.WarmUp();
        RunKernels(settings, meter, observer, outcome);

        KernelFiguresTable& figures = state.Figures;
        figures.source = meter.Source();
        figures.runs = 1;
        figures.priority_raised = priority_raised;
        figures.busy = meter.Busy();
        observer.KernelsDone();

        observer.LatencyRowsReady(outcome, LatencyRows(figures));

        state.TscPerSecond = settings.quick ? std::llround(meter.TscMhz() * 1e6) : settings.measure_tsc_per_second();
        figures.tsc_mhz = static_cast<double>(state.TscPerSecond) / 1e6;
        // The core clock as the kernels saw it, on the footing of the rate
        // reported beside it.
        const double meter_tsc = meter.TscMhz();
        figures.core_mhz = meter_tsc > 0 ? meter.CoreMhz() * figures.tsc_mhz / meter_tsc : figures.tsc_mhz;
        observer.ThroughputRowsReady(outcome, ThroughputRows(state.TscPerSecond, state.Flags, figures));

        settings.set_priority(PriorityClass::Idle);
        outcome.date = settings.date ? settings.date() : RunDateNow();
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
    return outcome;
}

}  // namespace quintrel
