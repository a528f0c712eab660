#include "charts/chart_catalogue.h"

#include <stdexcept>
#include <string>

namespace quintrel {
namespace {

// The colour of each series, one row per series, as the windows' designs
// give them. The FPU chart's Athlon series is a lighter yellow than the
// others.
struct SeriesColor {
    std::string_view key;
    Color color;
};

constexpr SeriesColor kSeriesColors[] = {
    {"mmx_latency.current", kRed},
    {"mmx_latency.p4", kSkyBlue},
    {"mmx_latency.athlon", kYellow},
    {"fpu_latency.current", kRed},
    {"fpu_latency.p4", kSkyBlue},
    {"fpu_latency.athlon", kLightYellow},
    {"sse_latency.current", kRed},
    {"sse_latency.p4", kSkyBlue},
    {"3dnow_latency.current", kRed},
    {"3dnow_latency.athlon", kYellow},
    {"sse2_128_integer_latency.current", kRed},
    {"sse2_128_integer_latency.p4", kSkyBlue},
    {"sse2_64_integer_latency.current", kRed},
    {"sse2_64_integer_latency.p4", kSkyBlue},
    {"sse2_double_latency.current", kRed},
    {"sse2_double_latency.p4", kSkyBlue},
    {"mmx_throughput.current", kRed},
    {"fpu_throughput.current", kRed},
    {"sse_throughput.current", kRed},
    {"sse2_64_integer_throughput.current", kRed},
    {"sse2_128_integer_throughput.current", kRed},
    {"sse2_double_throughput.current", kRed},
    {"3dnow_throughput.current", kRed},
};

Color ColorOf(std::string_view key) {
    for (const SeriesColor& row : kSeriesColors) {
        if (row.key == key) return row.color;
    }
    throw std::logic_error("the chart catalogue has no colour for the series " + std::string(key));
}

std::vector<ChartEntry> Build() {
    std::vector<ChartEntry> entries;
    for (const LatencyTable& table : LatencyTables()) {
        ChartEntry entry{table.chart, ChartKind::Latency, table.title, KernelFamily::Fpu, {}, {}};
        if (const KernelEntry* first = table.rows.empty() ? nullptr : FindKernel(table.rows.front().kernel)) {
            entry.family = first->family;
        }
        // "Current" shows its figures; the fixed references do not.
        entry.series.push_back({table.current.name, table.current.title, ColorOf(table.current.name), true});
        for (const SeriesName& reference : table.ReferenceSeries()) {
            entry.series.push_back({reference.name, reference.title, ColorOf(reference.name), false});
        }
        for (const LatencyTableRow& row : table.rows) entry.labels.push_back(row.label);
        entries.push_back(std::move(entry));
    }
    for (const ThroughputTable& table : ThroughputTables()) {
        ChartEntry entry{table.chart, ChartKind::Throughput, table.title, table.family, {}, {}};
        entry.series.push_back({table.series, "Current", ColorOf(table.series), true});
        for (const ThroughputTableRow& row : table.rows) entry.labels.push_back(row.label);
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

std::span<const ChartEntry> ChartCatalogue() {
    static const std::vector<ChartEntry> catalogue = Build();
    return catalogue;
}

const ChartEntry& CatalogueChart(std::string_view key) {
    for (const ChartEntry& entry : ChartCatalogue()) {
        if (entry.key == key) return entry;
    }
    throw std::out_of_range("no chart \"" + std::string(key) + "\" in the chart catalogue");
}

const SeriesLook& CatalogueSeries(std::string_view key) {
    for (const ChartEntry& entry : ChartCatalogue()) {
        for (const SeriesLook& series : entry.series) {
            if (series.key == key) return series;
        }
    }
    throw std::out_of_range("no series \"" + std::string(key) + "\" in the chart catalogue");
}

}  // namespace quintrel
