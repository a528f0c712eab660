/*
 * Turns a finished run into the record its run file holds, and derives from a record the warnings
 * a reader of the run should see. RecordOfRun copies the outcome's program, date, processor
 * (through ProcessorOf), clock figures and per-kernel figures, holding each figure within the run
 * file's limits so that the file it becomes stays readable. RunWarnings reads only the record, so
 * a record loaded from a file gives the same warnings as a fresh run. RunWarningTexts and
 * RunWarningLine shorten that one list for text output and the bottom row.
 */
#include "run/run_record.h"

#include <algorithm>
#include <string>

#include "text/ansi_text.h"
#include "run/benchmark.h"

namespace quintrel {

RunProcessor ProcessorOf(const Identification& processor) {
    RunProcessor out;
    out.vendor = processor.vendor;
    out.signature = SignatureTextOf(processor);
    out.brand = Trimmed(processor.brand);
    out.name = ProcessorNameOf(processor);
    out.codename = CodenameOf(processor);
    out.microarchitecture = MicroarchitectureOf(processor);
    // With no hypervisor in the identification the field stays empty.
    if (processor.hypervisor) out.hypervisor = processor.hypervisor->name;
    return out;
}

RunRecord RecordOfRun(const RunOutcome& outcome) {
    const KernelFiguresTable& figures = outcome.state.Figures;
    const std::int64_t tsc_per_second = outcome.state.TscPerSecond;
    RunRecord run;
    run.program = outcome.program;
    run.program_version = outcome.program_version;
    run.date = outcome.date;
    run.processor = ProcessorOf(outcome.processor);
    // A figure of 0 runs is recorded as 1, and 5000 as 1000.
    run.runs = std::clamp(figures.runs, 1, kMaxRunRepeats);
    if (tsc_per_second > 0) run.clock.tsc_per_second = tsc_per_second;
    // The measured counter rate is kept when it lies in (0, kMaxRunMhz]; otherwise it is derived
    // from ticks per second, so 2400000000 gives 2400 MHz; with neither positive it stays nullopt.
    if (figures.tsc_mhz > 0 && figures.tsc_mhz <= kMaxRunMhz) {
        run.clock.tsc_mhz = figures.tsc_mhz;
    } else if (tsc_per_second > 0) {
        run.clock.tsc_mhz = static_cast<double>(tsc_per_second) / 1e6;
    }
    // A zero, negative or over-limit core clock stays nullopt, which reads as not known.
    if (figures.core_mhz > 0 && figures.core_mhz <= kMaxRunMhz) run.clock.core_mhz = figures.core_mhz;
    run.clock.cycle_source = std::string(CycleSourceName(figures.source));
    run.priority_raised = figures.priority_raised;
    run.busy = figures.busy;
    // A negative logical processor means none was recorded.
    if (figures.logical_processor >= 0) run.logical_processor = figures.logical_processor;
    run.core_type = figures.core_type;
    run.measurement_warnings = MeasurementWarnings(figures);
    // A figure beyond what a run file may hold (a clock that stopped) is
    // kept at the limit rather than making the file unreadable.
    const auto held = [](double value) { return std::clamp(value, 0.0, kMaxRunCycles); };
    for (const KernelEntry& entry : kKernelTable) {
        // Only table entries that have a run function become records, in table order; RunWarnings
        // applies the same filter.
        if (entry.run == nullptr) continue;
        const KernelFigures& measured = figures[entry.id];
        KernelRecord kernel;
        kernel.kernel = std::string(entry.name);
        kernel.family = std::string(FamilyName(entry.family));
        kernel.label = std::string(entry.row);
        kernel.ran = measured.ran;
        if (kernel.ran) {
            kernel.cycles = held(measured.cycles);
            kernel.ticks = held(measured.ticks_per_iteration);
            // The spread is written only over several runs. Min is lowered and max raised to the
            // held median, so min <= cycles <= max holds after clamping: cycles 2.0 with a min of
            // 2.1 records a min of 2.0.
            if (run.runs > 1) {
                kernel.cycles_min = std::min(held(measured.cycles_min), *kernel.cycles);
                kernel.cycles_max = std::max(held(measured.cycles_max), *kernel.cycles);
            }
            if (measured.samples > 0) {
                kernel.spread_low = held(measured.spread_low);
                // The high percentile is raised to at least the low one.
                kernel.spread_high = std::max(held(measured.spread_high), *kernel.spread_low);
            }
            kernel.note = measured.note;
        }
        // Sample counts sit outside the ran branch, so a kernel that did not run may still carry
        // them.
        if (measured.samples > 0) {
            kernel.samples = static_cast<std::int64_t>(measured.samples);
            kernel.left_out = static_cast<std::int64_t>(measured.left_out);
        }
        run.kernels.push_back(std::move(kernel));
    }
    return run;
}

std::vector<RunWarning> RunWarnings(const RunRecord& run) {
    std::vector<RunWarning> warnings;
    // A family warns only when some runnable kernel of it is in the record and none of those ran;
    // a record with no kernel of the family gives no warning.
    for (const KernelFamily family :
         {KernelFamily::Mmx, KernelFamily::Fpu, KernelFamily::ThreeDNow, KernelFamily::Sse, KernelFamily::Sse2}) {
        bool listed = false, ran = false;
        for (const KernelEntry& entry : kKernelTable) {
            if (entry.family != family || entry.run == nullptr) continue;
            if (const KernelRecord* record = run.Find(entry.name)) {
                listed = true;
                ran = ran || record->ran;
            }
        }
        if (listed && !ran) {
            warnings.push_back({RunWarningKind::FamilyNotRun,
                                std::string(FamilyName(family)) + " not run on this processor: its tables show no figures."});
        }
    }
    for (const KernelRecord& kernel : run.kernels) {
        // The cycles, else the ticks; a figure of exactly 0, including a negative held at 0, gives
        // this warning.
        const std::optional<double> figure = kernel.cycles ? kernel.cycles : kernel.ticks;
        if (kernel.ran && figure && *figure == 0) {
            warnings.push_back({RunWarningKind::ZeroFigure,
                                kernel.kernel + " ran in less than one counter tick per iteration: its figure reads 0."});
        }
    }
    if (!run.priority_raised) {
        warnings.push_back(
            {RunWarningKind::PriorityNotRaised,
             "The run could not raise its priority (no right to real-time scheduling or a lower nice value): "
             "other processes may have taken the processor, and the figures may be too high."});
    }
    if (run.busy) {
        warnings.push_back(
            {RunWarningKind::Busy,
             "The machine was busy during the run (more than a tenth of the samples were disturbed, or other "
             "work took the processor from the run): the figures may be too high."});
    }
    // The stored measurement warnings are passed on as they are, in their stored order.
    for (const std::string& problem : run.measurement_warnings) {
        warnings.push_back({RunWarningKind::Measurement, problem});
    }
    // The cycle source is compared as text, as it comes from a file.
    if (run.clock.cycle_source == kCycleSourceCounterTicks) {
        warnings.push_back(
            {RunWarningKind::CounterTicks,
             "The figures are counter ticks per iteration, truncated: where the counter does not run at the core "
             "clock they are not core cycles."});
    }
    return warnings;
}

std::vector<std::string> RunWarningTexts(const RunRecord& run) {
    std::vector<std::string> texts;
    // The texts are moved out of the temporary list.
    for (RunWarning& warning : RunWarnings(run)) texts.push_back(std::move(warning.text));
    return texts;
}

std::string RunWarningLine(const std::vector<RunWarning>& warnings) {
    // Only the Busy and PriorityNotRaised kinds count here; a list holding only other kinds gives
    // the empty text.
    const auto has = [&](RunWarningKind kind) {
        return std::any_of(warnings.begin(), warnings.end(), [kind](const RunWarning& w) { return w.kind == kind; });
    };
    const bool busy = has(RunWarningKind::Busy);
    const bool low_priority = has(RunWarningKind::PriorityNotRaised);
    if (busy && low_priority) return "Figures may be high: busy, low priority";
    if (busy) return "Figures may be high: the machine was busy";
    if (low_priority) return "Figures may be high: priority not raised";
    return "";
}

}  // namespace quintrel
