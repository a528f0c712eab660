// Runs side by side: the latency tables with one column per run, each
// figure also as a ratio to the first column. quintrel-cli --compare and the
// shared report page both show this model.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/result_tables.h"
#include "run/run_file.h"

namespace quintrel {

// What a run says about one bar position.
enum class CellStatus {
    Measured,  // cycles (or, lacking them, ticks) per iteration
    NotRun,    // the kernel did not run there (no such family), or has no kernel at all
    Missing,   // the run does not list the kernel
    Mismatch,  // the run lists it, but under another label or family: another program measured something else
};

// "measured", "not run", "missing", "mismatch".
std::string_view CellStatusText(CellStatus status);

struct ComparisonCell {
    CellStatus status = CellStatus::Missing;
    std::optional<double> cycles;
    std::optional<double> cycles_min;
    std::optional<double> cycles_max;
    // cycles divided by the first column's cycles, where both are measured
    // and the first is not 0.
    std::optional<double> ratio;
};

struct ComparisonRow {
    std::string_view label;
    KernelId kernel;
    std::vector<ComparisonCell> cells;      // one per run
    std::vector<ReferenceCell> references;  // the chart's fixed reference figures
};

struct ComparisonTable {
    std::string_view chart;
    std::string_view title;
    std::vector<SeriesName> reference_series;
    std::vector<ComparisonRow> rows;
};

struct Comparison {
    std::vector<ComparisonTable> tables;  // the seven latency charts in order
    // Kernels a run lists that this program does not know: "run 2: AvxVaddps".
    std::vector<std::string> unknown_kernels;
};

// The cell of one run for one kernel; `label` is the row label of this
// program's table.
ComparisonCell CellOf(const RunRecord& run, KernelId kernel);

Comparison CompareRuns(const std::vector<const RunRecord*>& runs);

}  // namespace quintrel

namespace quintrel {

// Millions of loop iterations per second of a kernel in a run: the
// counter's rate divided by the counter ticks per iteration, truncated to
// whole millions; nullopt where the run has no rate, the kernel did not run
// or took no tick.
std::optional<std::int64_t> RunThroughput(const RunRecord& run, KernelId kernel);

}  // namespace quintrel

namespace quintrel {

// Runs added beside "Current" and the fixed references: at most this many
// fit a chart's legend and bar positions; each has its own colour, in the
// order the runs were added.
inline constexpr std::size_t kMaxAddedRuns = 4;
struct RunColor {
    unsigned char r, g, b;
};
inline constexpr RunColor kAddedRunColors[kMaxAddedRuns] = {
    {0, 160, 0},    // green
    {160, 32, 240}, // purple
    {255, 128, 0},  // orange
    {0, 160, 160},  // teal
};

}  // namespace quintrel
