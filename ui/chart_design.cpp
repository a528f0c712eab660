#include "ui/chart_design.h"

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

}  // namespace quintrel
