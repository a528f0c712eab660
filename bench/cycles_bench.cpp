// How repeatable and how fast the cycle figures are. In one process, back to
// back: three quick runs and two full runs of the engine, each with an
// independent, deliberately simple measurement of the same loops before and
// after it, so that the machine's own noise in the same minutes is measured
// side by side. Per kernel it prints the figures of every run, the largest
// difference between runs of a kind, the difference between quick and full,
// the samples left out and the two-speed notes; per run the wall time and
// whether it counted as busy; and, for each robust statistic the engine can
// take of its samples, how many kernels repeat within the goal.
//
//   quintrel_cycles_bench                         3 quick and 2 full runs
//   quintrel_cycles_bench --quick                 3 quick runs only
//   quintrel_cycles_bench --statistic NAME        the statistic of the main table:
//                                                 median (default), low-quartile, min-of-medians
//
// The simple measurement: per kernel, N = 50,000 and 2N iterations, each call
// timed from outside with fenced counter readings, the best of 3 calls of
// each, the difference over N; the median of 15 such rounds; a calibration
// chain right before and right after the kernel converts it to cycles (where
// the counter is not the core clock).
//
// Goal, per kernel: within max(0.05 cycle, 1 %) from run to run, quick and
// full alike, and from quick to full.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/identify.h"
#include "measure/cycle_meter.h"
#include "measure/fpu_control.h"
#include "measure/samples.h"
#include "run/headless.h"

namespace {

using namespace quintrel;

constexpr std::array<FigureStatistic, 3> kStatistics{FigureStatistic::Median, FigureStatistic::LowQuartile,
                                                     FigureStatistic::MinimumOfGroupMedians};

// Per kernel slot, the figure each statistic gives of the run's samples.
using StatisticFigures = std::array<std::array<double, kStatistics.size()>, kKernelSlotCount>;

struct Run {
    std::string name;
    bool quick = false;
    RunOutcome report;
    StatisticFigures by_statistic{};
    double seconds = 0;
};

struct Simple {
    std::string name;
    std::array<double, kKernelSlotCount> cycles{};
    std::array<bool, kKernelSlotCount> ran{};
    double seconds = 0;
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Run EngineRun(const std::string& name, bool quick, FigureStatistic statistic) {
    Run run;
    run.name = name;
    run.quick = quick;
    RunSettings settings;
    settings.quick = quick;
    settings.statistic = statistic;
    settings.samples_taken = [&run](const KernelEntry& entry, std::span<const Sample> samples) {
        for (std::size_t s = 0; s < kStatistics.size(); ++s) {
            const SampleVerdict verdict = AnalyseSamples(samples, entry.floor_cycles, kStatistics[s]);
            run.by_statistic[SlotIndex(entry.id)][s] = verdict.has_figure ? verdict.cycles : NAN;
        }
    };
    const double start = Now();
    run.report = RunBenchmarkHeadless(settings);
    run.seconds = Now() - start;
    SetPriorityClass(PriorityClass::Normal);
    return run;
}

// Ticks of one call of `iterations`, timed from outside.
std::uint64_t TimedCall(const KernelEntry& entry, std::uint64_t iterations) {
    if (entry.family == KernelFamily::Fpu) ClearFpuExceptionFlags();
    const std::uint64_t start = ReadTimeStampCounterFenced();
    entry.run(iterations);
    return ReadTimeStampCounterFenced() - start;
}

Simple SimpleMeasurement(const std::string& name, const std::vector<const KernelEntry*>& kernels, bool calibrate) {
    constexpr std::uint64_t kN = 50'000;
    constexpr int kRounds = 15;
    constexpr int kBest = 3;
    constexpr std::uint64_t kChainRounds = 4'096;
    Simple simple;
    simple.name = name;
    const double start = Now();
    const auto cycles_per_tick = [&] {
        return CyclesPerTick(kChainRounds * kCalibrationLinksPerRound, CalibrationChain(kChainRounds));
    };
    for (const KernelEntry* entry : kernels) {
        const double before = calibrate ? cycles_per_tick() : 1;
        std::vector<double> rounds;
        for (int round = 0; round < kRounds; ++round) {
            std::uint64_t best_n = UINT64_MAX;
            std::uint64_t best_2n = UINT64_MAX;
            for (int i = 0; i < kBest; ++i) best_n = std::min(best_n, TimedCall(*entry, kN));
            for (int i = 0; i < kBest; ++i) best_2n = std::min(best_2n, TimedCall(*entry, 2 * kN));
            rounds.push_back((static_cast<double>(best_2n) - static_cast<double>(best_n)) / kN);
        }
        const double after = calibrate ? cycles_per_tick() : 1;
        simple.cycles[SlotIndex(entry->id)] = Median(rounds) * (before + after) / 2;
        simple.ran[SlotIndex(entry->id)] = true;
    }
    simple.seconds = Now() - start;
    return simple;
}

double Tolerance(double figure) { return std::max(0.05, 0.01 * std::fabs(figure)); }

// The largest difference among the figures (NaN for a missing one: counts as
// a miss).
double Range(const std::vector<double>& figures) {
    double low = INFINITY, high = -INFINITY;
    for (const double f : figures) {
        if (std::isnan(f)) return INFINITY;
        low = std::min(low, f);
        high = std::max(high, f);
    }
    return figures.empty() ? 0 : high - low;
}

double Mean(const std::vector<double>& figures) {
    double sum = 0;
    for (const double f : figures) sum += f;
    return figures.empty() ? NAN : sum / static_cast<double>(figures.size());
}

std::string Name(std::string_view name) { return std::string(name); }

}  // namespace

int main(int argc, char** argv) {
    bool quick_only = false;
    FigureStatistic statistic = FigureStatistic::Median;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick_only = true;
        } else if (std::strcmp(argv[i], "--statistic") == 0 && i + 1 < argc) {
            const std::string name = argv[++i];
            bool known = false;
            for (const FigureStatistic s : kStatistics) {
                if (FigureStatisticName(s) == name) {
                    statistic = s;
                    known = true;
                }
            }
            if (!known) {
                std::fprintf(stderr, "quintrel_cycles_bench: unknown statistic %s\n", name.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: quintrel_cycles_bench [--quick] [--statistic median|low-quartile|min-of-medians]\n");
            return 2;
        }
    }
    SetProgramFpuControlWord();
    const std::vector<const KernelEntry*> kernels =
        RunSchedule(kKernelTable, FamilyFlagsOf(Identify(CurrentCpuidSource())));
    const bool calibrate = ChooseCycleSource(RunSettings::CurrentClockFacts(), false) == CycleSource::Calibrated;

    // simple, quick, simple, full, simple, quick, simple, full, simple, quick, simple
    std::vector<Run> runs;
    std::vector<Simple> simples;
    int simple_count = 0, quick_count = 0, full_count = 0;
    const auto simple = [&] { simples.push_back(SimpleMeasurement("simple " + std::to_string(++simple_count), kernels, calibrate)); };
    const auto quick = [&] { runs.push_back(EngineRun("quick " + std::to_string(++quick_count), true, statistic)); };
    const auto full = [&] { runs.push_back(EngineRun("full " + std::to_string(++full_count), false, statistic)); };
    simple();
    quick();
    simple();
    if (!quick_only) {
        full();
        simple();
    }
    quick();
    simple();
    if (!quick_only) {
        full();
        simple();
    }
    quick();
    simple();

    std::printf("%-9s %7s  %-4s  %-22s %9s %9s  %s\n", "run", "wall s", "busy", "left out", "core MHz", "ctr MHz",
                "source / logical processor");
    for (const Simple& s : simples) std::printf("%-9s %7.2f\n", s.name.c_str(), s.seconds);
    for (const Run& r : runs) {
        const KernelFiguresTable& f = r.report.state.Figures;
        char left[64];
        std::snprintf(left, sizeof left, "%llu of %llu (%.1f %%)", static_cast<unsigned long long>(f.left_out),
                      static_cast<unsigned long long>(f.samples),
                      f.samples > 0 ? 100.0 * static_cast<double>(f.left_out) / static_cast<double>(f.samples) : 0.0);
        std::printf("%-9s %7.2f  %-4s  %-22s %9.1f %9.1f  %s / %d%s%s\n", r.name.c_str(), r.seconds,
                    f.busy ? "yes" : "no", left, f.core_mhz, f.tsc_mhz, Name(CycleSourceName(f.source)).c_str(),
                    f.logical_processor, f.core_type.empty() ? "" : (" " + f.core_type).c_str(),
                    f.priority_raised ? "" : "  (priority not raised)");
        if (!f.counter_failure.empty()) std::printf("          %s\n", f.counter_failure.c_str());
    }

    std::printf("\ncore cycles per iteration (%s of the kept samples); d: largest difference between runs of a kind;\n"
                "q-f: quick mean less full mean; out: most samples left out in one run; * misses max(0.05, 1 %%)\n\n",
                Name(FigureStatisticName(statistic)).c_str());
    std::printf("%-15s %7s %6s |", "kernel", "simple", "d");
    for (const Run& r : runs) std::printf(" %7s", r.name.c_str());
    std::printf(" | %6s %6s %6s %4s  note\n", "d quick", "d full", "q-f", "out");

    struct Tally {
        int kernels = 0, quick = 0, full = 0, between = 0;
    };
    std::array<Tally, kStatistics.size()> tallies{};
    int simple_repeats = 0;
    int as_repeatable_as_simple = 0;
    for (const KernelEntry* entry : kernels) {
        const std::size_t slot = SlotIndex(entry->id);
        std::vector<double> simple_figures;
        for (const Simple& s : simples) simple_figures.push_back(s.cycles[slot]);
        const double simple_figure = Median(simple_figures);
        const double simple_range = Range(simple_figures);
        if (simple_range <= Tolerance(simple_figure)) ++simple_repeats;

        std::printf("%-15s %7.2f %6.2f%s|", Name(entry->name).c_str(), simple_figure, simple_range,
                    simple_range <= Tolerance(simple_figure) ? " " : "*");
        std::uint64_t most_left_out = 0;
        std::string note;
        for (const Run& r : runs) {
            const KernelFigures& k = r.report.state.Figures[entry->id];
            if (k.ran) {
                std::printf(" %7.2f", k.cycles);
            } else {
                std::printf(" %7s", "-");
            }
            most_left_out = std::max(most_left_out, k.left_out);
            if (note.empty() && !k.note.empty()) note = r.name + ": " + k.note;
            if (note.empty() && !k.fault.empty()) note = r.name + ": no figure: " + k.fault;
        }
        for (std::size_t s = 0; s < kStatistics.size(); ++s) {
            std::vector<double> quick_figures, full_figures;
            for (const Run& r : runs) (r.quick ? quick_figures : full_figures).push_back(r.by_statistic[slot][s]);
            const double figure = Mean(quick_figures);
            const double quick_range = Range(quick_figures);
            const double full_range = Range(full_figures);
            const double between = full_figures.empty() ? 0 : Mean(quick_figures) - Mean(full_figures);
            Tally& t = tallies[s];
            ++t.kernels;
            t.quick += quick_range <= Tolerance(figure);
            t.full += full_range <= Tolerance(figure);
            t.between += std::fabs(between) <= Tolerance(figure);
            if (kStatistics[s] == statistic) {
                std::printf(" | %6.2f%s %6.2f%s %+6.2f%s %4llu  %s\n", quick_range, quick_range <= Tolerance(figure) ? " " : "*",
                            full_range, full_range <= Tolerance(figure) ? " " : "*", between,
                            std::fabs(between) <= Tolerance(figure) ? " " : "*",
                            static_cast<unsigned long long>(most_left_out), note.c_str());
                as_repeatable_as_simple +=
                    std::max(quick_range, full_range) <= std::max(simple_range, Tolerance(figure));
            }
        }
    }

    std::printf("\nkernels within max(0.05 cycle, 1 %%), by the statistic the engine takes of its kept samples:\n");
    std::printf("%-16s %14s %14s %14s\n", "statistic", "quick to quick", "full to full", "quick to full");
    for (std::size_t s = 0; s < kStatistics.size(); ++s) {
        const Tally& t = tallies[s];
        std::printf("%-16s %9d of %2d %9d of %2d %9d of %2d\n", Name(FigureStatisticName(kStatistics[s])).c_str(),
                    t.quick, t.kernels, quick_only ? 0 : t.full, quick_only ? 0 : t.kernels,
                    quick_only ? 0 : t.between, quick_only ? 0 : t.kernels);
    }
    std::printf("simple measurement, run to run: %d of %zu\n", simple_repeats, kernels.size());
    std::printf("engine (%s) as repeatable as the simple measurement or within the goal: %d of %zu\n",
                Name(FigureStatisticName(statistic)).c_str(), as_repeatable_as_simple, kernels.size());
    double slowest_quick = 0;
    bool any_busy = false;
    for (const Run& r : runs) {
        if (r.quick) slowest_quick = std::max(slowest_quick, r.seconds);
        any_busy = any_busy || r.report.state.Figures.busy;
    }
    std::printf("slowest quick run: %.2f s (goal: under 1 s); busy: %s (goal: none)\n", slowest_quick,
                any_busy ? "yes" : "none");
    return 0;
}
