// How repeatable and how fast the cycle figures are: the engine's full run
// twice and its quick run twice in one process, then per kernel the four
// figures and the differences of each pair and between quick and full, and
// the wall time of every run.
//
//   quintrel_cycles_bench          full and quick runs
//   quintrel_cycles_bench --quick  quick runs only
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cpuinfo/cpuid.h"
#include "measure/fpu_control.h"
#include "run/headless.h"

namespace {

using namespace quintrel;

struct Timed {
    RunOutcome report;
    double seconds = 0;
};

Timed Run(bool quick) {
    RunSettings settings;
    settings.quick = quick;
    const auto start = std::chrono::steady_clock::now();
    Timed timed{RunBenchmarkHeadless(settings), 0};
    timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SetPriorityClass(PriorityClass::Normal);
    return timed;
}

void PrintHead(const char* name, const Timed& run) {
    const KernelFiguresTable& f = run.report.state.Figures;
    std::printf("%-8s %6.2f s  core %7.1f MHz  counter %7.1f MHz  source %s%s%s\n", name, run.seconds, f.core_mhz,
                f.tsc_mhz, std::string(CycleSourceName(f.source)).c_str(), f.busy ? "  (busy)" : "",
                f.priority_raised ? "" : "  (priority not raised)");
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick_only = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    SetProgramFpuControlWord();

    std::vector<Timed> full;
    if (!quick_only) {
        full.push_back(Run(false));
        full.push_back(Run(false));
    }
    std::vector<Timed> quick{Run(true), Run(true)};

    if (!quick_only) {
        PrintHead("full 1", full[0]);
        PrintHead("full 2", full[1]);
    }
    PrintHead("quick 1", quick[0]);
    PrintHead("quick 2", quick[1]);
    std::printf("\ncore cycles per iteration\n");
    if (quick_only) {
        std::printf("%-16s %8s %8s %8s\n", "kernel", "quick 1", "quick 2", "diff");
    } else {
        std::printf("%-16s %8s %8s %8s %8s %8s %8s %12s\n", "kernel", "full 1", "full 2", "diff", "quick 1",
                    "quick 2", "diff", "quick-full");
    }
    double worst_full = 0;
    double worst_quick = 0;
    double worst_between = 0;
    for (const KernelEntry& entry : kKernelTable) {
        const KernelFigures& q1 = quick[0].report.state.Figures[entry.id];
        const KernelFigures& q2 = quick[1].report.state.Figures[entry.id];
        if (!q1.ran) {
            continue;
        }
        const double quick_diff = q2.cycles - q1.cycles;
        worst_quick = std::max(worst_quick, std::fabs(quick_diff));
        if (quick_only) {
            std::printf("%-16.*s %8.2f %8.2f %+8.2f\n", static_cast<int>(entry.name.size()), entry.name.data(),
                        q1.cycles, q2.cycles, quick_diff);
            continue;
        }
        const KernelFigures& f1 = full[0].report.state.Figures[entry.id];
        const KernelFigures& f2 = full[1].report.state.Figures[entry.id];
        const double full_diff = f2.cycles - f1.cycles;
        const double between = (q1.cycles + q2.cycles) / 2 - (f1.cycles + f2.cycles) / 2;
        worst_full = std::max(worst_full, std::fabs(full_diff));
        worst_between = std::max(worst_between, std::fabs(between));
        std::printf("%-16.*s %8.2f %8.2f %+8.2f %8.2f %8.2f %+8.2f %+12.2f\n", static_cast<int>(entry.name.size()),
                    entry.name.data(), f1.cycles, f2.cycles, full_diff, q1.cycles, q2.cycles, quick_diff, between);
    }
    std::printf("\nlargest difference: quick run to run %.2f cycles", worst_quick);
    if (!quick_only) {
        std::printf(", full run to run %.2f, quick to full %.2f", worst_full, worst_between);
    }
    std::printf("\n");
    return 0;
}
