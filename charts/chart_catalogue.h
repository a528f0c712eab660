// The chart catalogue: every chart the program shows, with its title, its
// series (legend title, colour, whether the bars carry value marks) and its
// rows, made from the result tables (run/result_tables.h).
//
// The windows build their charts from it (ui/chart_widgets.h names the
// component of each), and the report page draws its bars in its colours, so
// that a series has one colour wherever it is shown.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "graphics/types.h"
#include "run/result_tables.h"

namespace quintrel {

enum class ChartKind { Latency, Throughput };

struct SeriesLook {
    std::string_view key;    // "fpu_latency.athlon"
    std::string_view title;  // "Athlon XP (pm)"
    Color color;
    bool marks = false;  // the bars show their values
};

struct ChartEntry {
    std::string_view key;  // "fpu_latency"
    ChartKind kind;
    std::string_view title;  // "FPU"
    KernelFamily family;     // the family whose kernels the chart shows
    std::vector<SeriesLook> series;  // "Current" first
    std::vector<std::string_view> labels;  // the bar labels of "Current", in appending order
};

// The fourteen charts: the seven latency charts in the order of
// LatencyTables, then the seven throughput charts in the order of
// ThroughputTables.
std::span<const ChartEntry> ChartCatalogue();

// The entry of a chart key; std::out_of_range for a key no chart has.
const ChartEntry& CatalogueChart(std::string_view key);

// The look of a series key; std::out_of_range for a key no series has.
const SeriesLook& CatalogueSeries(std::string_view key);

}  // namespace quintrel
