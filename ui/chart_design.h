// The look every bar chart of the windows shares: title on the left, foot on
// the right, a gradient from left to right ending in silver, a clear back
// wall, a legend of the series titles.
#pragma once

#include <string>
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

}  // namespace quintrel
