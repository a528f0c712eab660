// The result tables: what the fourteen bar charts of the main window show
// after a run.
//
// Seven latency charts hold each kernel's counter ticks per iteration in the
// series "Current" beside fixed reference figures of two processors; seven
// throughput charts hold, in their one series "Current", millions of loop
// iterations per second. The tables below are the one source of these rows:
// the windows append them to the charts (ui/chart_filling.h) and quintrel-cli
// prints them (LatencyTableResults, ThroughputRows).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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

// A reference figure: the label its bar carries and whole clock cycles.
struct ReferenceCell {
    std::string_view label;
    std::int32_t cycles = 0;
};

// One bar position of a latency chart: the "Current" bar (label and the
// kernel whose slot it shows) and the reference bars beside it, one per
// reference series of the chart.
struct LatencyTableRow {
    std::string_view label;
    KernelId kernel;
    std::array<ReferenceCell, 2> references;  // the first reference_count are used
};

// A series of a chart: component name and legend title.
struct SeriesName {
    std::string_view name;   // "Series2"
    std::string_view title;  // "P4 (512 Kb cache)"
};

struct LatencyTable {
    std::string_view chart;  // "Chart1"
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
    std::string_view chart;   // "Chart8"
    std::string_view title;   // "MMX"
    std::string_view series;  // "Series17", titled "Current"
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

// ---- Rows ----

// One point to append to a series: its value, its label, drawn in the
// series' own colour. The texts point into the static tables.
struct ChartRow {
    std::string_view series;
    std::string_view label;
    double value = 0;

    friend bool operator==(const ChartRow&, const ChartRow&) = default;
};

// The 105 latency rows in appending order: every series of a chart in turn
// ("Current" first), all rows of one series before the next. "Current" rows
// show the result slots as they are, whether or not their family ran.
std::vector<ChartRow> LatencyRows(const KernelResultSlots& results = KernelResult);

// The throughput rows of the families present, in appending order (47 when
// every flag is 1). Every row of a present family is there, a result of 0
// included, so that the bars line up from run to run.
std::vector<ChartRow> ThroughputRows(std::int64_t tsc_per_second, const FamilyFlags& flags,
                                     const KernelResultSlots& results = KernelResult);

// The latency charts as tables, for text output: per chart its title and
// series titles, and per bar position the label, the current value and the
// reference figures.
struct LatencyResultRow {
    std::string_view label;
    KernelId kernel;
    std::int32_t current = 0;
    std::vector<ReferenceCell> references;  // one per reference series
};

struct LatencyTableResult {
    std::string_view chart;
    std::string_view title;
    SeriesName current;
    std::vector<SeriesName> reference_series;
    std::vector<LatencyResultRow> rows;
};

std::vector<LatencyTableResult> LatencyTableResults(const KernelResultSlots& results = KernelResult);

}  // namespace quintrel
