// Horizontal-bar charts: a title, a foot text, a gradient background, a legend
// of series titles and bar series to which points are appended. Row n of
// every series is drawn in the n-th bar position (the first row at the
// bottom); points keep the order in which they were added.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/control.h"

namespace quintrel {

namespace qt {
class ChartWidget;
}  // namespace qt

struct ChartSeriesData;
struct ChartLayout;

// Point colour that means "the series' own colour".
inline constexpr std::nullopt_t kSeriesColor = std::nullopt;

// The value of a point that holds its bar position without a bar: no bar
// and no mark are drawn (a kernel a run does not have).
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// An entry of a chart's context menu. `enabled`, when set, is asked each
// time the menu opens; `handler` runs like a click handler (an exception it
// throws is shown in a message box).
struct ChartMenuItem {
    std::string text;
    std::function<void()> handler;
    std::function<bool()> enabled;
};

struct ChartPoint {
    double value = 0;
    std::string label;
    std::optional<Color> color;  // kSeriesColor: drawn in the series colour
};

class Chart;

class Series {
public:
    Series(Chart& chart, std::string name, std::string title, Color color);
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    const std::string& Name() const { return name_; }
    Chart& OwnerChart() const { return *chart_; }

    const std::string& Title() const;
    void SetTitle(std::string title);
    Color SeriesColor() const;
    void SetSeriesColor(Color color);
    // Value marks beside the bars, joined to the bar end by a connector.
    bool MarksVisible() const;
    void SetMarksVisible(bool visible);
    int MarksArrowLength() const;
    void SetMarksArrowLength(int pixels);

    // Appends a point; the chart draws it at its next repaint.
    void Add(double value, const std::string& label, std::optional<Color> color = kSeriesColor);
    void Clear();
    int Count() const;
    const ChartPoint& Point(int index) const;
    std::vector<ChartPoint> Points() const;
    // The colour the point's bar is drawn in.
    Color PointColor(int index) const;

private:
    Chart* chart_;
    std::string name_;
    ChartSeriesData* data_;
};

enum class GradientDirection { TopBottom, BottomTop, LeftRight, RightLeft };
enum class LegendStyle { Automatic, Series, Values };

struct ChartGradient {
    bool visible = false;
    Color start = kWhite;
    Color end = kYellow;
    GradientDirection direction = GradientDirection::TopBottom;
};

// A text block at the top (title) or bottom (foot) of the chart.
struct ChartText {
    std::vector<std::string> lines;
    Alignment alignment = Alignment::Center;
    Font font;
};

class Chart : public Control {
public:
    Chart(Container& parent, std::string name, Bounds bounds);
    ~Chart() override;

    Series& AddSeries(std::string name, std::string title, Color color);
    // Takes a series and its points off the chart; false when it has none of
    // that name.
    bool RemoveSeries(std::string_view name);
    int SeriesCount() const { return static_cast<int>(series_.size()); }
    Series& SeriesAt(int index) const;

    const ChartText& Title() const;
    void SetTitle(ChartText title);
    void SetTitleText(std::string text);  // one line
    const ChartText& Foot() const;
    void SetFoot(ChartText foot);
    void SetFootText(std::string text);  // one line

    const ChartGradient& Gradient() const;
    void SetGradient(ChartGradient gradient);
    // A clear back wall lets the background show through the plot area.
    bool BackWallClear() const;
    void SetBackWallClear(bool clear);
    Color BackWallColor() const;
    void SetBackWallColor(Color color);
    LegendStyle GetLegendStyle() const;
    void SetLegendStyle(LegendStyle style);
    bool LegendVisible() const;
    void SetLegendVisible(bool visible);

    // Default fonts of new charts.
    static Font DefaultTitleFont();
    static Font DefaultFootFont();

    void Changed();  // schedules a repaint
    // Where the title, legend, bars, labels and marks go at the chart's size
    // now (chart_layout.h).
    ChartLayout CurrentLayout() const;

    // The menu a right click on the chart opens; none while empty.
    void SetContextMenu(std::vector<ChartMenuItem> items);
    // The texts of the entries, and whether each is enabled now.
    std::vector<std::pair<std::string, bool>> ContextMenuEntries() const;
    // Runs the entry of that text as choosing it does (nothing when it is
    // disabled); false when the menu has no such entry. For tests and tools.
    bool ChooseContextMenuEntry(std::string_view text);

private:
    qt::ChartWidget* chart_;
    std::vector<std::unique_ptr<Series>> series_;
};

// Formats a chart value as its marks and axis show it: thousands separated
// by commas, up to three decimals ("1,234.5").
std::string FormatChartValue(double value);

}  // namespace quintrel
