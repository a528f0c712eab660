#include "measure/kernel_figures.h"

#include <algorithm>
#include <cmath>

#include "measure/cycle_meter.h"

namespace quintrel {

double KernelFigures::Spread() const { return std::max({0.0, cycles - spread_low, spread_high - cycles}); }

KernelFiguresTable CombineRuns(const std::vector<KernelFiguresTable>& runs) {
    KernelFiguresTable combined;
    if (runs.empty()) {
        return combined;
    }
    combined.source = runs.front().source;
    combined.logical_processor = runs.front().logical_processor;
    combined.core_type = runs.front().core_type;
    combined.runs = static_cast<int>(runs.size());
    std::vector<double> core;
    std::vector<double> tsc;
    for (const KernelFiguresTable& run : runs) {
        core.push_back(run.core_mhz);
        tsc.push_back(run.tsc_mhz);
        combined.priority_raised = combined.priority_raised && run.priority_raised;
        combined.busy = combined.busy || run.busy;
        combined.samples += run.samples;
        combined.left_out += run.left_out;
        if (combined.counter_failure.empty()) combined.counter_failure = run.counter_failure;
    }
    combined.core_mhz = Median(core);
    combined.tsc_mhz = Median(tsc);

    for (std::size_t k = 0; k < combined.kernels.size(); ++k) {
        std::vector<double> cycles;
        std::vector<double> ticks_per_iteration;
        std::vector<double> ticks;
        bool ran = true;
        KernelFigures& out = combined.kernels[k];
        for (const KernelFiguresTable& run : runs) {
            const KernelFigures& kernel = run.kernels[k];
            ran = ran && kernel.ran;
            out.samples += kernel.samples;
            out.left_out += kernel.left_out;
            if (out.note.empty()) out.note = kernel.note;
            if (out.fault.empty()) out.fault = kernel.fault;
            cycles.push_back(kernel.cycles);
            ticks_per_iteration.push_back(kernel.ticks_per_iteration);
            ticks.push_back(static_cast<double>(kernel.ticks));
        }
        out.ran = ran;
        if (!ran) {
            continue;
        }
        out.spread_low = runs.front().kernels[k].spread_low;
        out.spread_high = runs.front().kernels[k].spread_high;
        for (const KernelFiguresTable& run : runs) {
            out.spread_low = std::min(out.spread_low, run.kernels[k].spread_low);
            out.spread_high = std::max(out.spread_high, run.kernels[k].spread_high);
            if (out.fast_cycles == 0 && run.kernels[k].fast_cycles > 0) {
                out.fast_cycles = run.kernels[k].fast_cycles;
                out.slow_cycles = run.kernels[k].slow_cycles;
            }
        }
        out.iterations = runs.front().kernels[k].iterations;
        out.ticks = static_cast<std::uint64_t>(std::llround(Median(ticks)));
        out.ticks_per_iteration = Median(ticks_per_iteration);
        out.cycles = Median(cycles);
        out.cycles_min = *std::min_element(cycles.begin(), cycles.end());
        out.cycles_max = *std::max_element(cycles.begin(), cycles.end());
    }
    return combined;
}

}  // namespace quintrel
