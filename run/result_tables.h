// The result tables: what the fourteen bar charts of the main window show
// after a run.
//
// Seven latency charts hold each kernel's core cycles per iteration (one
// decimal) in the series "Current" beside fixed reference figures of two
// processors; seven throughput charts hold, in their one series "Current",
// millions of loop iterations per second. The tables below are the one source of these rows:
// the chart catalogue (charts/chart_catalogue.h) lays the charts out from
// them, the windows append the rows to their charts (ui/chart_filling.h) and
// quintrel-cli prints them (LatencyTableResults, ThroughputRows). Charts and
// series are named by keys ("mmx_latency", "mmx_latency.current"); which
// component of which window shows them is the windows' business.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "measure/kernel_figures.h"
#include "measure/kernels.h"

namespace quintrel {

// Which instruction families the processor has, each 0 or 1; the x87 FPU has
// no flag and always counts as present.
struct FamilyFlags {
    std::int32_t Mmx = 0;
    std::int32_t ThreeDNow = 0;
    std::int32_t Sse = 0;
    std::int32_t Sse2 = 0;

    bool Has(KernelFamily family) const;

    friend bool operator==(const FamilyFlags&, const FamilyFlags&) = default;
};

// ---- Latency tables ----

// A reference figure: the label its bar carries and whole clock cycles;
// no cycles where the processor's documentation publishes no figure for the
// loop (the bar position stays empty).
struct ReferenceCell {
    std::string_view label;
    std::optional<std::int32_t> cycles;
};

// One bar position of a latency chart: the "Current" bar (label and the
// kernel whose slot it shows) and the reference bars beside it, one per
// reference series of the chart.
struct LatencyTableRow {
    std::string_view label;
    KernelId kernel;
    std::array<ReferenceCell, 2> references;  // the first reference_count are used
};

// A series of a chart: its key (the chart's key, a dot and the series' own:
// "current" first, then the reference processors "p4" and "athlon") and its
// legend title.
struct SeriesName {
    std::string_view name;   // "mmx_latency.p4"
    std::string_view title;  // "P4 (512 Kb cache)"
};

struct LatencyTable {
    std::string_view chart;  // the chart's key: "mmx_latency"
    std::string_view title;  // "MMX"
    SeriesName current;      // the "Current" series
    std::array<SeriesName, 2> reference_series;
    int reference_count = 0;
    std::span<const LatencyTableRow> rows;  // in appending order

    std::span<const SeriesName> ReferenceSeries() const {
        return std::span<const SeriesName>(reference_series).first(static_cast<std::size_t>(reference_count));
    }
};

// The seven latency charts in the order they are filled: MMX, FPU, SSE,
// 3DNow!, SSE2 128-bit integer, SSE2 64-bit integer, SSE2 double precision.
std::span<const LatencyTable> LatencyTables();

// ---- Throughput tables ----

struct ThroughputTableRow {
    std::string_view label;
    KernelId kernel;
};

struct ThroughputTable {
    std::string_view chart;   // the chart's key: "mmx_throughput"
    std::string_view title;   // "MMX"
    std::string_view series;  // "mmx_throughput.current", titled "Current"
    KernelFamily family;      // the chart gets rows only when the processor has it
    std::span<const ThroughputTableRow> rows;
};

// The seven throughput charts in the order they are filled: MMX, FPU, SSE,
// the three SSE2 charts, 3DNow! (not the order the kernels run in).
std::span<const ThroughputTable> ThroughputTables();

// Millions of loop iterations per second for a kernel result (counter ticks
// per iteration): (tsc_per_second div result) div 1,000,000, signed 64-bit
// divisions truncating toward zero. A result of 0 is not divided: the value
// is 0. A result or a tick rate below 0 (only a counter that ran backwards
// gives one) is no rate either: the value is 0 as well.
std::int64_t ThroughputValue(std::int64_t tsc_per_second, std::int32_t result);

// Millions of loop iterations per second from the exact ticks per iteration:
// tsc_per_second / ticks_per_iteration, truncated to whole millions. 0 where
// ticks_per_iteration or the rate is not positive.
std::int64_t ThroughputValue(std::int64_t tsc_per_second, double ticks_per_iteration);

// The "Current" figure of a latency bar: core cycles per iteration rounded
// to one decimal.
double LatencyValue(double cycles);

// A latency chart is run when at least one of its kernels ran.
bool LatencyTableRan(const LatencyTable& table, const KernelFiguresTable& figures);

// ---- Rows ----

// The value of a row that keeps its bar position without a bar: a reference
// figure that is not published.
inline constexpr double kNoFigure = std::numeric_limits<double>::quiet_NaN();

// One point to append to a series: its value (kNoFigure: no bar), its label,
// drawn in the series' own colour. The texts point into the static tables.
struct ChartRow {
    std::string_view series;
    std::string_view label;
    double value = 0;

    bool HasFigure() const { return !std::isnan(value); }
    // Two rows without a figure are equal when their series and labels are.
    friend bool operator==(const ChartRow& a, const ChartRow& b) {
        return a.series == b.series && a.label == b.label &&
               (a.value == b.value || (!a.HasFigure() && !b.HasFigure()));
    }
};

// The latency rows in appending order: every series of a chart in turn
// ("Current" first), all rows of one series before the next. "Current" rows
// show LatencyValue of each kernel's cycles; a chart none of whose kernels
// ran gets no "Current" rows (a bar of 0 would read as the fastest), only its
// reference rows.
std::vector<ChartRow> LatencyRows(const KernelFiguresTable& figures);

// The throughput rows of the families present, in appending order (47 when
// every flag is 1), from each kernel's exact ticks per iteration. Every row
// of a present family is there, so that the bars line up from run to run.
std::vector<ChartRow> ThroughputRows(std::int64_t tsc_per_second, const FamilyFlags& flags,
                                     const KernelFiguresTable& figures);

// The latency charts as tables, for text output: per chart its title and
// series titles, and per bar position the label, the current value and the
// reference figures.
struct LatencyResultRow {
    std::string_view label;
    KernelId kernel;
    std::int32_t current = 0;  // the slot figure: ticks per iteration, truncated (0 where it did not run)
    KernelFigures figures;     // ticks and cycles as measured
    std::vector<ReferenceCell> references;  // one per reference series
};

struct LatencyTableResult {
    std::string_view chart;
    std::string_view title;
    bool ran = false;  // at least one of its kernels ran
    SeriesName current;
    std::vector<SeriesName> reference_series;
    std::vector<LatencyResultRow> rows;
};

std::vector<LatencyTableResult> LatencyTableResults(const KernelFiguresTable& figures);

}  // namespace quintrel
