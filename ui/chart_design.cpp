#include "ui/chart_design.h"

#include <array>
#include <stdexcept>

#include "charts/chart_catalogue.h"

namespace quintrel {

Font ChartTitleFont() { return Font{"Arial", 10, false, false, kBlue}; }

Chart& AddBarChart(Container& parent, const std::string& name, Bounds bounds, const std::string& title,
                   const Font& title_font, const std::vector<std::string>& foot_lines) {
    Chart& chart = parent.AddChart(name, bounds);
    chart.SetTitle(ChartText{{title}, Alignment::Left, title_font});
    chart.SetFoot(ChartText{foot_lines, Alignment::Right, Chart::DefaultFootFont()});
    chart.SetGradient(ChartGradient{true, kWhite, kSilver, GradientDirection::LeftRight});
    chart.SetBackWallClear(true);
    return chart;
}

Series& AddBarSeries(Chart& chart, const std::string& name, const std::string& title, Color color,
                     bool marks_visible, int arrow_length) {
    Series& series = chart.AddSeries(name, title, color);
    series.SetMarksVisible(marks_visible);
    series.SetMarksArrowLength(arrow_length);
    return series;
}

namespace {

// The windows' components of each chart of the catalogue, row by row: the
// chart, then its series in the catalogue's order ("Current" first).
struct ChartComponents {
    std::string_view chart_key;
    std::string_view chart;
    std::array<std::string_view, 3> series;
};

constexpr ChartComponents kComponents[] = {
    {"mmx_latency", "Chart1", {"Series1", "Series2", "Series3"}},
    {"fpu_latency", "Chart2", {"Series4", "Series5", "Series6"}},
    {"sse_latency", "Chart3", {"Series7", "Series8"}},
    {"3dnow_latency", "Chart4", {"Series9", "Series10"}},
    {"sse2_128_integer_latency", "Chart5", {"Series11", "Series12"}},
    {"sse2_64_integer_latency", "Chart6", {"Series13", "Series14"}},
    {"sse2_double_latency", "Chart7", {"Series15", "Series16"}},
    {"mmx_throughput", "Chart8", {"Series17"}},
    {"fpu_throughput", "Chart9", {"Series19"}},
    {"sse_throughput", "Chart10", {"Series18"}},
    {"sse2_64_integer_throughput", "Chart11", {"Series20"}},
    {"sse2_128_integer_throughput", "Chart12", {"Series21"}},
    {"sse2_double_throughput", "Chart13", {"Series22"}},
    {"3dnow_throughput", "Chart14", {"Series23"}},
};

const ChartComponents& ComponentsOf(std::string_view chart_key) {
    for (const ChartComponents& row : kComponents) {
        if (row.chart_key == chart_key) return row;
    }
    throw std::out_of_range("no window shows the chart \"" + std::string(chart_key) + "\"");
}

}  // namespace

std::string_view ChartComponent(std::string_view chart_key) { return ComponentsOf(chart_key).chart; }

std::string_view SeriesComponent(std::string_view series_key) {
    const std::size_t dot = series_key.find('.');
    const ChartEntry& entry = CatalogueChart(series_key.substr(0, dot));
    const ChartComponents& components = ComponentsOf(entry.key);
    for (std::size_t i = 0; i < entry.series.size() && i < components.series.size(); ++i) {
        if (entry.series[i].key == series_key) return components.series[i];
    }
    throw std::out_of_range("no window shows the series \"" + std::string(series_key) + "\"");
}

Chart& AddCatalogueChart(Container& parent, std::string_view chart_key, Bounds bounds, const Font& title_font,
                         const std::vector<std::string>& foot_lines, int arrow_length) {
    const ChartEntry& entry = CatalogueChart(chart_key);
    const ChartComponents& components = ComponentsOf(chart_key);
    Chart& chart = AddBarChart(parent, std::string(components.chart), bounds, std::string(entry.title), title_font,
                               foot_lines);
    if (entry.kind == ChartKind::Throughput) chart.SetLegendStyle(LegendStyle::Series);
    for (std::size_t i = 0; i < entry.series.size(); ++i) {
        const SeriesLook& look = entry.series[i];
        AddBarSeries(chart, std::string(components.series.at(i)), std::string(look.title), look.color, look.marks,
                     arrow_length);
    }
    return chart;
}

}  // namespace quintrel
