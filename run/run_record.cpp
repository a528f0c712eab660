#include "run/run_record.h"

#include <algorithm>
#include <string>
#include <cstdio>

#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"
#include "run/benchmark.h"

namespace quintrel {
namespace {

std::string Trimmed(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

RunProcessor ProcessorOfPage(const ProcessorPage& page) {
    RunProcessor processor;
    // The identification is the one source of the processor's facts; the
    // panels show them, but a panel holds whatever the last filling wrote.
    if (const std::optional<Identification>& id = page.Identified()) {
        processor.vendor = id->vendor;
        processor.brand = Trimmed(id->brand);
        if (id->modern) {
            processor.name = id->modern->name;
            processor.codename = id->modern->codename;
            processor.microarchitecture = id->modern->microarchitecture;
        } else {
            processor.name = id->legacy.name;
            processor.codename = id->legacy.codename;
        }
        if (processor.microarchitecture == "unknown") processor.microarchitecture.clear();
        if (id->cpuid_available) {
            char signature[16];
            std::snprintf(signature, sizeof signature, "%07X", id->leaf1_eax);
            processor.signature = signature;
        }
        if (id->hypervisor) processor.hypervisor = id->hypervisor->name;
        return processor;
    }
    processor.vendor = page.Panel("Panel10").caption;
    processor.brand = Trimmed(page.Panel("Panel23").caption);
    processor.name = page.Panel("Panel11").caption;
    processor.codename = page.Panel("Panel12").caption;
    processor.microarchitecture = page.Microarchitecture();
    if (processor.microarchitecture == "unknown") processor.microarchitecture.clear();
    if (CurrentCpuidSource().Available()) {
        char signature[16];
        std::snprintf(signature, sizeof signature, "%07X", ExecuteCpuid(1).eax);
        processor.signature = signature;
    }
    return processor;
}

RunRecord RecordOfRun(const KernelFiguresTable& figures, std::int64_t tsc_per_second, const RunProcessor& processor,
                      const std::string& program, const std::string& program_version, const std::string& date) {
    RunRecord run;
    run.program = program;
    run.program_version = program_version;
    run.date = date;
    run.processor = processor;
    run.runs = std::clamp(figures.runs, 1, kMaxRunRepeats);
    if (tsc_per_second > 0) run.clock.tsc_per_second = tsc_per_second;
    if (figures.tsc_mhz > 0 && figures.tsc_mhz <= kMaxRunMhz) {
        run.clock.tsc_mhz = figures.tsc_mhz;
    } else if (tsc_per_second > 0) {
        run.clock.tsc_mhz = static_cast<double>(tsc_per_second) / 1e6;
    }
    if (figures.core_mhz > 0 && figures.core_mhz <= kMaxRunMhz) run.clock.core_mhz = figures.core_mhz;
    run.clock.cycle_source = std::string(CycleSourceName(figures.source));
    run.priority_raised = figures.priority_raised;
    run.busy = figures.busy;
    if (figures.logical_processor >= 0) run.logical_processor = figures.logical_processor;
    run.core_type = figures.core_type;
    run.measurement_warnings = MeasurementWarnings(figures);
    // A figure beyond what a run file may hold (a clock that stopped) is
    // kept at the limit rather than making the file unreadable.
    const auto held = [](double value) { return std::clamp(value, 0.0, kMaxRunCycles); };
    for (const KernelEntry& entry : kKernelTable) {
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
            if (run.runs > 1) {
                kernel.cycles_min = std::min(held(measured.cycles_min), *kernel.cycles);
                kernel.cycles_max = std::max(held(measured.cycles_max), *kernel.cycles);
            }
            if (measured.samples > 0) {
                kernel.spread_low = held(measured.spread_low);
                kernel.spread_high = std::max(held(measured.spread_high), *kernel.spread_low);
            }
            kernel.note = measured.note;
        }
        if (measured.samples > 0) {
            kernel.samples = static_cast<std::int64_t>(measured.samples);
            kernel.left_out = static_cast<std::int64_t>(measured.left_out);
        }
        run.kernels.push_back(std::move(kernel));
    }
    return run;
}

}  // namespace quintrel
