#include "run/run_record.h"

#include <algorithm>
#include <cstdio>

#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"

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

RunRecord RecordOfRun(const RunFigures& figures, const RunProcessor& processor, const std::string& program,
                      const std::string& program_version, const std::string& date) {
    RunRecord run;
    run.program = program;
    run.program_version = program_version;
    run.date = date;
    run.processor = processor;
    if (figures.tsc_per_second > 0) {
        run.clock.tsc_per_second = figures.tsc_per_second;
        run.clock.tsc_mhz = static_cast<double>(figures.tsc_per_second) / 1e6;
    }
    // The figures are whole counter ticks per iteration: the counter's
    // ticks stand for cycles, as the charts show them.
    run.clock.cycle_source = std::string(kCycleSourceCounterTicks);
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.run == nullptr) continue;
        KernelRecord kernel;
        kernel.kernel = std::string(entry.name);
        kernel.family = std::string(FamilyName(entry.family));
        kernel.label = std::string(entry.row);
        kernel.ran = std::find(figures.kernels_run.begin(), figures.kernels_run.end(), entry.id) !=
                     figures.kernels_run.end();
        if (kernel.ran) {
            const double ticks = std::clamp<double>(figures.results[entry.id], 0, kMaxRunCycles);
            kernel.ticks = ticks;
            kernel.cycles = ticks;
        }
        run.kernels.push_back(std::move(kernel));
    }
    return run;
}

}  // namespace quintrel
