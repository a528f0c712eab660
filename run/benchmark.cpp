#include "run/benchmark.h"

#include "cpuinfo/processor_clock.h"
#include "run/run_file.h"

#include <cmath>
#include <optional>
#include <utility>

#include "cpuinfo/cpuid_source.h"
#include "platform/affinity.h"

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
        KernelFiguresTable& figures = state.Figures;
        // The thread stays on one logical processor for the kernels: one
        // counter, one kind of core. The counter of the cycle meter belongs
        // to this thread wherever it runs.
        std::optional<ThreadPin> pin;
        if (settings.pin_thread) {
            pin.emplace(ThreadPin::ToCurrentProcessor());
            figures.logical_processor = pin->Processor();
        }
        figures.core_type = CurrentCoreType();
        CycleMeter::Settings meter_settings;
        meter_settings.facts = settings.clock_facts();
        meter_settings.quick = settings.quick;
        meter_settings.use_cycle_counter = settings.use_cycle_counter;
        meter_settings.chain = settings.calibration_chain;
        meter_settings.cycle_counter = settings.cycle_counter;
        meter_settings.statistic = settings.statistic;
        meter_settings.samples_taken = settings.samples_taken;
        meter_settings.thread_time = settings.thread_time;
        CycleMeter meter(std::move(meter_settings));
        meter.WarmUp();
        RunKernels(settings, meter, observer, outcome);
        pin.reset();

        figures.source = meter.Source();
        figures.runs = 1;
        figures.priority_raised = priority_raised;
        figures.busy = meter.Busy();
        figures.samples = meter.Samples();
        figures.left_out = meter.LeftOut();
        figures.counter_failure = meter.CounterFailure();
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

std::vector<std::string> MeasurementWarnings(const KernelFiguresTable& figures) {
    std::vector<std::string> warnings;
    if (!figures.counter_failure.empty()) {
        warnings.push_back(figures.counter_failure);
    }
    for (const KernelEntry& entry : kKernelTable) {
        const KernelFigures& kernel = figures[entry.id];
        if (!kernel.fault.empty()) {
            warnings.push_back(std::string(entry.name) + " has no figure: " + kernel.fault + ".");
        }
    }
    return warnings;
}

std::string CoreTypeName(std::uint32_t leaf_1a_eax) {
    switch (leaf_1a_eax >> 24) {
        case 0x40:
            return "performance";
        case 0x20:
            return "efficient";
        default:
            return "";
    }
}

std::string CurrentCoreType() {
    if (!CurrentCpuidSource().Available() || ExecuteCpuid(0).eax < 0x1A) {
        return "";
    }
    if ((ExecuteCpuidSubleaf(7, 0).edx & (1u << 15)) == 0) {
        return "";
    }
    return CoreTypeName(ExecuteCpuid(0x1A).eax);
}

}  // namespace quintrel
