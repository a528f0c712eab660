// The look every bar chart of the windows shares: title on the left, foot on
// the right, a gradient from left to right ending in silver, a clear back
// wall, a legend of the series titles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/chart.h"
#include "toolkit/controls.h"

namespace quintrel {

// "Arial", 10 point, blue: the title font the designs give most charts.
Font ChartTitleFont();

inline constexpr const char* kLatencyFoot = "latency, lower is better";
inline constexpr const char* kThroughputFoot = "Millions calculations pr second";

Chart& AddBarChart(Container& parent, const std::string& name, Bounds bounds, const std::string& title,
                   const Font& title_font, const std::vector<std::string>& foot_lines);

// Series titled "Current" show their values as marks; the reference series
// show none.
Series& AddBarSeries(Chart& chart, const std::string& name, const std::string& title, Color color,
                     bool marks_visible, int arrow_length = 20);

// The component that shows a chart or a series of the chart catalogue
// (charts/chart_catalogue.h) on the windows: "Chart2" for "fpu_latency",
// "Series6" for "fpu_latency.athlon". std::out_of_range for a key no
// component shows.
std::string_view ChartComponent(std::string_view chart_key);
std::string_view SeriesComponent(std::string_view series_key);

// The chart `chart_key` of the catalogue in `parent`, as AddBarChart makes
// it, with every series of the catalogue entry in its colour, those that
// show their values with value marks. A throughput chart's legend names its
// series rather than listing the points.
Chart& AddCatalogueChart(Container& parent, std::string_view chart_key, Bounds bounds, const Font& title_font,
                         const std::vector<std::string>& foot_lines, int arrow_length = 20);

}  // namespace quintrel
