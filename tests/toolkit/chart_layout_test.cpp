// The chart's layout, checked without painting: every text whole inside the
// part on view and as wide as its box allows, bars and marks inside their
// own bar position, labels and marks never on one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "toolkit/chart_layout.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

namespace quintrel {
namespace {

// A font of fixed advance: every character is 0.55 of the pixel size wide,
// a line 1.2 times as high. Close to the screen's fonts, and exact.
class FixedMeasure final : public TextMeasure {
public:
    int LineHeight(const Font&, int pixels) const override { return pixels + pixels / 5; }
    int Width(const Font&, int pixels, std::string_view text) const override {
        return static_cast<int>(text.size()) * pixels * 55 / 100;
    }
};

std::unique_ptr<ChartSeriesData> NewSeries(std::string title, Color color, bool marks) {
    auto series = std::make_unique<ChartSeriesData>();
    series->name = title;
    series->title = std::move(title);
    series->color = color;
    series->marks_visible = marks;
    return series;
}

// The SSE chart's texts and series: "Current" with marks beside the fixed
// reference, `rows` rows of the given values.
ChartContent SseChart(int rows, double current, double reference) {
    ChartContent content;
    content.title = ChartText{{"SSE"}, Alignment::Left, Font{"Arial", 10, false, false, kBlue}};
    content.foot = ChartText{{"latency, lower is better"}, Alignment::Right, Font{"Arial", 8, false, true, kRed}};
    content.series.push_back(NewSeries("Current", kRed, true));
    content.series.push_back(NewSeries("P4 (512 Kb cache)", kSkyBlue, false));
    for (int i = 0; i < rows; ++i) {
        content.series[0]->points.push_back(ChartPoint{current, "MULPS " + std::to_string(i), kSeriesColor});
        content.series[1]->points.push_back(ChartPoint{reference, "", kSeriesColor});
    }
    return content;
}

void ExpectWholeText(const LaidText& text, const ChartLayout& layout, const TextMeasure& measure) {
    SCOPED_TRACE(text.text);
    EXPECT_TRUE(Contains(layout.shown, text.box));
    EXPECT_LE(measure.Width(text.font, text.pixels, text.text), text.box.width);
    EXPECT_LE(measure.LineHeight(text.font, text.pixels), text.box.height);
    EXPECT_GE(text.pixels, kSmallestTextPixels);
}

// What must hold of any layout with a plot.
void ExpectSound(const ChartLayout& layout, const TextMeasure& measure) {
    ASSERT_GT(layout.plot.width, 0);
    EXPECT_TRUE(Contains(layout.shown, layout.plot));
    for (const auto* lines : {&layout.title, &layout.foot, &layout.row_labels}) {
        for (const LaidText& text : *lines) ExpectWholeText(text, layout, measure);
    }
    for (const ChartLegendEntry& entry : layout.legend_entries) {
        ExpectWholeText(entry.text, layout, measure);
        EXPECT_TRUE(Contains(layout.legend, entry.text.box));
    }
    EXPECT_FALSE(Overlap(layout.legend, layout.plot));
    for (const ChartAxisTick& tick : layout.axis) {
        ExpectWholeText(tick.text, layout, measure);
        EXPECT_GE(tick.x, layout.plot.left);
        EXPECT_LE(tick.x, RightOf(layout.plot));
    }
    // Row labels left of the plot, none touching another.
    for (std::size_t i = 0; i < layout.row_labels.size(); ++i) {
        EXPECT_LT(RightOf(layout.row_labels[i].box), layout.plot.left - 3);
        for (std::size_t k = i + 1; k < layout.row_labels.size(); ++k) {
            EXPECT_FALSE(Overlap(layout.row_labels[i].box, layout.row_labels[k].box));
        }
    }
    // A bar position's pixel rows, which part the plot between the
    // positions; and the rows wholly inside it, which a mark keeps to.
    const auto pixel_rows = [&](int position) {
        const auto at = static_cast<std::size_t>(position);
        const auto top = static_cast<int>(std::lround(layout.edges[at + 1]));
        return Bounds{layout.plot.left, top, layout.plot.width, static_cast<int>(std::lround(layout.edges[at])) - top};
    };
    const auto row = [&](int position) {
        const auto at = static_cast<std::size_t>(position);
        const int top = static_cast<int>(std::ceil(layout.edges[at + 1]));
        const int bottom = static_cast<int>(std::floor(layout.edges[at]));
        return Bounds{layout.plot.left, top, layout.plot.width, bottom - top + 1};
    };
    for (const ChartBar& bar : layout.bars) {
        SCOPED_TRACE(bar.position);
        EXPECT_TRUE(Contains(pixel_rows(bar.position), bar.box));
        EXPECT_GE(bar.box.height, 1);
    }
    // Marks inside their own bar position, never on one another.
    for (std::size_t i = 0; i < layout.marks.size(); ++i) {
        const ChartMark& mark = layout.marks[i];
        SCOPED_TRACE(mark.text.text);
        ExpectWholeText(mark.text, layout, measure);
        EXPECT_TRUE(Contains(row(mark.position), mark.text.box));
        EXPECT_EQ(mark.arrow_x + mark.arrow_length, mark.text.box.left);
        for (std::size_t k = i + 1; k < layout.marks.size(); ++k) {
            EXPECT_FALSE(Overlap(mark.text.box, layout.marks[k].text.box));
        }
    }
}

TEST(ChartLayout, TextsBarsAndMarksKeepTheirPlacesFrom8To160Rows) {
    struct Case {
        int rows;
        double current, reference;
        bool every_label;  // room for every row's label
        bool every_mark;   // room for a mark in every row
    };
    const Case cases[] = {
        {8, 4, 6, true, true},
        {16, 1234567.891, 6, true, true},  // the widest marks take their room from the bars
        {32, -3, 6, true, true},           // bars to the left of zero
        {64, 4, 6, false, false},
        {160, 4, 6, false, false},
    };
    const FixedMeasure measure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const ChartContent content = SseChart(c.rows, c.current, c.reference);
        const ChartLayout layout = LayOutChart(content, Bounds{0, 0, 561, 529}, Bounds{0, 0, 561, 529}, measure);
        ExpectSound(layout, measure);
        EXPECT_EQ(layout.positions, c.rows);
        EXPECT_EQ(layout.bars.size(), static_cast<std::size_t>(2 * c.rows));
        if (c.every_label) {
            EXPECT_EQ(layout.row_labels.size(), static_cast<std::size_t>(c.rows));
        } else {
            EXPECT_LT(layout.row_labels.size(), static_cast<std::size_t>(c.rows));
            EXPECT_GT(layout.row_labels.size(), static_cast<std::size_t>(c.rows / 6));
        }
        EXPECT_EQ(layout.marks.size(), c.every_mark ? static_cast<std::size_t>(c.rows) : 0u);
        // The first row at the bottom, the last at the top.
        ASSERT_FALSE(layout.row_labels.empty());
        EXPECT_EQ(layout.row_labels.front().text, "MULPS " + std::to_string(c.rows - 1));
    }
}

TEST(ChartLayout, ALegendTitleTooLongIsShortenedInTheMiddle) {
    const FixedMeasure measure;
    ChartContent content = SseChart(8, 4, 6);
    const std::string title = "Saved on workstation-with-a-very-long-host-name.example.org, 2026-12-13 03:50, "
                              "Genuine processor of a great many cores";
    content.series[1]->title = title;
    const ChartLayout layout = LayOutChart(content, Bounds{0, 0, 561, 529}, Bounds{0, 0, 561, 529}, measure);
    ExpectSound(layout, measure);
    ASSERT_EQ(layout.legend_entries.size(), 2u);
    const ChartLegendEntry& entry = layout.legend_entries[1];
    EXPECT_EQ(entry.whole_text, title);
    EXPECT_NE(entry.text.text.find("..."), std::string::npos);
    EXPECT_EQ(entry.text.text.substr(0, 8), "Saved on");
    EXPECT_EQ(entry.text.text.substr(entry.text.text.size() - 5), "cores");
    // Half the chart stays for the plot.
    EXPECT_GE(layout.plot.width, 561 / 2 - 80);
    EXPECT_EQ(layout.legend_entries[0].text.text, "Current");
}

TEST(ChartLayout, TextsKeepToThePartOnView) {
    // The chart reaches 8 pixels past its page's left edge and 4 past its
    // bottom, as on the main window's pages.
    const FixedMeasure measure;
    const ChartContent content = SseChart(8, 4, 6);
    const Bounds shown{8, 0, 553, 521};
    const ChartLayout layout = LayOutChart(content, Bounds{0, 0, 561, 529}, shown, measure);
    ExpectSound(layout, measure);
    ASSERT_EQ(layout.foot.size(), 1u);
    EXPECT_LT(BottomOf(layout.foot[0].box), BottomOf(shown));
    EXPECT_GT(layout.title[0].box.left, shown.left);
}

TEST(ChartLayout, AChartTooSmallForAPlotLaysOutNoBars) {
    const FixedMeasure measure;
    const ChartContent content = SseChart(8, 4, 6);
    for (const Bounds size : {Bounds{0, 0, 60, 300}, Bounds{0, 0, 561, 40}, Bounds{0, 0, 0, 0}}) {
        SCOPED_TRACE(size.width * 1000 + size.height);
        const ChartLayout layout = LayOutChart(content, size, size, measure);
        EXPECT_EQ(layout.plot.width, 0);
        EXPECT_TRUE(layout.bars.empty());
        EXPECT_TRUE(layout.marks.empty());
        EXPECT_TRUE(layout.row_labels.empty());
    }
}

TEST(ChartLayout, AnEmptyChartHasAPlotButNoGridOrRows) {
    const FixedMeasure measure;
    ChartContent content;
    content.series.push_back(NewSeries("Current", kRed, true));
    content.series.push_back(NewSeries("P4 (512 Kb cache)", kSkyBlue, false));
    const ChartLayout layout = LayOutChart(content, Bounds{0, 0, 561, 329}, Bounds{0, 0, 561, 329}, measure);
    EXPECT_GT(layout.plot.width, 0);
    EXPECT_EQ(layout.positions, 0);
    EXPECT_TRUE(layout.axis.empty());
    EXPECT_EQ(layout.legend_entries.size(), 2u);
}

TEST(ChartLayout, TheWindowsFontsFitTheirBoxesToo) {
    // The same checks with the screen's own fonts, through the component.
    Form form("ChartForm");
    Chart& chart = form.AddChart("Chart3", Bounds{0, 0, 561, 529});
    chart.SetTitle(ChartText{{"SSE"}, Alignment::Left, Font{"Arial", 10, false, false, kBlue}});
    chart.SetFoot(ChartText{{"latency, lower is better"}, Alignment::Right, Chart::DefaultFootFont()});
    Series& current = chart.AddSeries("Series7", "Current", kRed);
    current.SetMarksVisible(true);
    Series& reference = chart.AddSeries("Series8", "P4 (512 Kb cache)", kSkyBlue);
    for (const int rows : {8, 32, 160}) {
        SCOPED_TRACE(rows);
        current.Clear();
        reference.Clear();
        for (int i = 0; i < rows; ++i) {
            current.Add(10.25, "SQRTPS");
            reference.Add(14, "");
        }
        const ChartLayout layout = chart.CurrentLayout();
        ASSERT_GT(layout.plot.width, 0);
        EXPECT_EQ(layout.bars.size(), static_cast<std::size_t>(2 * rows));
        for (const LaidText& label : layout.row_labels) EXPECT_TRUE(Contains(layout.shown, label.box));
        for (const ChartMark& mark : layout.marks) EXPECT_LE(RightOf(mark.text.box), RightOf(layout.plot));
        for (std::size_t i = 1; i < layout.row_labels.size(); ++i) {
            EXPECT_FALSE(Overlap(layout.row_labels[i - 1].box, layout.row_labels[i].box));
        }
        if (rows <= 32) {
            EXPECT_EQ(layout.marks.size(), static_cast<std::size_t>(rows));
        }
    }
}

}  // namespace
}  // namespace quintrel
