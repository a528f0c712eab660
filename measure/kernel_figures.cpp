#include "measure/kernel_figures.h"

#include <algorithm>
#include <cmath>

#include "measure/cycle_meter.h"

namespace quintrel {

KernelFiguresTable CombineRuns(const std::vector<KernelFiguresTable>& runs) {
    KernelFiguresTable combined;
    if (runs.empty()) {
        return combined;
    }
    combined.source = runs.front().source;
    combined.runs = static_cast<int>(runs.size());
    std::vector<double> core;
    std::vector<double> tsc;
    for (const KernelFiguresTable& run : runs) {
        core.push_back(run.core_mhz);
        tsc.push_back(run.tsc_mhz);
        combined.priority_raised = combined.priority_raised && run.priority_raised;
        combined.busy = combined.busy || run.busy;
    }
    combined.core_mhz = Median(core);
    combined.tsc_mhz = Median(tsc);

    for (std::size_t k = 0; k < combined.kernels.size(); ++k) {
        std::vector<double> cycles;
        std::vector<double> ticks_per_iteration;
        std::vector<double> ticks;
        bool ran = true;
        for (const KernelFiguresTable& run : runs) {
            const KernelFigures& kernel = run.kernels[k];
            ran = ran && kernel.ran;
            cycles.push_back(kernel.cycles);
            ticks_per_iteration.push_back(kernel.ticks_per_iteration);
            ticks.push_back(static_cast<double>(kernel.ticks));
        }
        KernelFigures& out = combined.kernels[k];
        out.ran = ran;
        if (!ran) {
            continue;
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
