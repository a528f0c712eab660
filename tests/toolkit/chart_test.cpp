// The chart's painting, read back from a grab of the widget, and its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QHelpEvent>
#include <QRect>
#include <QToolTip>
#include <memory>
#include <vector>

#include "toolkit/chart.h"
#include "toolkit/chart_layout.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {
namespace {

bool Near(Color a, Color b, int tolerance = 0) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

// The longest horizontal run of `color` in row y.
int LongestRun(const PixelImage& image, int y, Color color) {
    int best = 0;
    int run = 0;
    for (int x = 0; x < image.Width(); ++x) {
        run = Near(image.At(x, y), color) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

struct Bar {
    Color color;
    int top;
    int length;
};

// Bars from the top of the image down: bands of rows in which one of the
// colours forms a run longer than a legend swatch.
std::vector<Bar> FindBars(const PixelImage& image, const std::vector<Color>& colors) {
    std::vector<Bar> bars;
    for (const Color color : colors) {
        bool inside = false;
        for (int y = 0; y < image.Height(); ++y) {
            const int run = LongestRun(image, y, color);
            if (run > 14 && !inside) {
                bars.push_back(Bar{color, y, run});
                inside = true;
            } else if (run > 14) {
                bars.back().length = std::max(bars.back().length, run);
            } else {
                inside = false;
            }
        }
    }
    std::sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.top < b.top; });
    return bars;
}

int CountPixels(const PixelImage& image, Color color, int x0, int x1, int tolerance = 0) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.Width(), x1); ++x) {
            count += Near(image.At(x, y), color, tolerance) ? 1 : 0;
        }
    }
    return count;
}

class ChartTest : public testing::Test {
protected:
    ChartTest() : form_("ChartForm") {
        chart_ = &form_.AddChart("Chart1", Bounds{0, 0, 561, 400});
        chart_->SetTitle(ChartText{{"MMX"}, Alignment::Left, Font{"Arial", 10, false, false, kBlue}});
        chart_->SetFoot(ChartText{{"latency, lower is better"}, Alignment::Right, Chart::DefaultFootFont()});
        chart_->SetGradient(ChartGradient{true, kWhite, kSilver, GradientDirection::LeftRight});
        chart_->SetBackWallClear(true);
    }

    Form form_;
    Chart* chart_;
};

TEST_F(ChartTest, TitleIsDrawnLeftAndFootRight) {
    const PixelImage image = chart_->Grab();
    // Blue title text only in the left part, red foot text only in the right part.
    // Text is antialiased: count pixels close to the colour.
    const int third = image.Width() / 3;
    EXPECT_GT(CountPixels(image, kBlue, 0, third, 60), 10);
    EXPECT_EQ(CountPixels(image, kBlue, third, image.Width(), 60), 0);
    EXPECT_GT(CountPixels(image, kRed, 2 * third, image.Width(), 60), 10);
    EXPECT_EQ(CountPixels(image, kRed, 0, 2 * third, 60), 0);
}

TEST_F(ChartTest, GradientRunsFromWhiteOnTheLeftToSilverOnTheRight) {
    const PixelImage image = chart_->Grab();
    const int y = image.Height() / 2;
    EXPECT_TRUE(Near(image.At(3, y), kWhite, 6));
    EXPECT_TRUE(Near(image.At(image.Width() - 3, y), kSilver, 6));
    // The clear back wall lets the gradient through: the middle of the plot
    // is neither white nor silver.
    const Color middle = image.At(image.Width() / 2, y);
    EXPECT_FALSE(Near(middle, kWhite, 6));
    EXPECT_FALSE(Near(middle, kSilver, 6));
}

TEST_F(ChartTest, EmptyChartDrawsNoBarsButItsLegend) {
    chart_->AddSeries("Series1", "Current", kRed);
    chart_->SetLegendStyle(LegendStyle::Series);
    const PixelImage image = chart_->Grab();
    EXPECT_TRUE(FindBars(image, {kRed}).empty());
    // The legend's swatch.
    EXPECT_GT(CountPixels(image, kRed, 2 * image.Width() / 3, image.Width()), 40);
}

TEST_F(ChartTest, RowsAreDrawnFromTheBottomInTheOrderAdded) {
    Series& series = chart_->AddSeries("Series1", "Current", kSkyBlue);
    series.Add(1, "ONE");
    series.Add(3, "THREE");
    series.Add(2, "TWO");
    const std::vector<Bar> bars = FindBars(chart_->Grab(), {kSkyBlue});
    ASSERT_EQ(bars.size(), 3u);
    // Top to bottom: the third row, the second, the first.
    const int unit = bars[2].length;
    EXPECT_NEAR(bars[0].length, 2 * unit, 3);
    EXPECT_NEAR(bars[1].length, 3 * unit, 3);
}

TEST_F(ChartTest, RowNOfEverySeriesSharesBarPositionN) {
    Series& current = chart_->AddSeries("Series1", "Current", kRed);
    Series& reference = chart_->AddSeries("Series2", "P4 (512 Kb cache)", kSkyBlue);
    for (int i = 1; i <= 4; ++i) {
        current.Add(i, "ROW");
        reference.Add(5 - i, "ROW");
    }
    const std::vector<Bar> bars = FindBars(chart_->Grab(), {kRed, kSkyBlue});
    ASSERT_EQ(bars.size(), 8u);
    // Each position holds one bar of each series, the first series on top.
    for (std::size_t i = 0; i < bars.size(); i += 2) {
        EXPECT_EQ(bars[i].color, kRed) << i;
        EXPECT_EQ(bars[i + 1].color, kSkyBlue) << i;
        EXPECT_LT(bars[i + 1].top - bars[i].top, 40) << i;
    }
    // Bottom position: row 1 of both (current 1, reference 4).
    EXPECT_GT(bars[7].length, 3 * bars[6].length);
}

// A point without a value keeps its bar position empty, and a series taken
// off the chart leaves the others as they were.
TEST_F(ChartTest, PointsWithoutValueDrawNoBarAndSeriesCanGo) {
    Series& current = chart_->AddSeries("Series1", "Current", kRed);
    Series& added = chart_->AddSeries("Chart1Run1", "Another machine", kSkyBlue);
    for (int i = 1; i <= 3; ++i) current.Add(i, "ROW");
    added.Add(2, "ROW");
    added.Add(kNoValue, "ROW");
    added.Add(3, "ROW");
    EXPECT_EQ(FindBars(chart_->Grab(), {kSkyBlue}).size(), 2u);
    EXPECT_EQ(FindBars(chart_->Grab(), {kRed}).size(), 3u);

    EXPECT_TRUE(chart_->RemoveSeries("Chart1Run1"));
    EXPECT_FALSE(chart_->RemoveSeries("Chart1Run1"));
    EXPECT_EQ(chart_->SeriesCount(), 1);
    EXPECT_EQ(form_.FindComponent("Chart1Run1"), nullptr);
    EXPECT_TRUE(FindBars(chart_->Grab(), {kSkyBlue}).empty());
    EXPECT_EQ(FindBars(chart_->Grab(), {kRed}).size(), 3u);
    // The name is free again.
    chart_->AddSeries("Chart1Run1", "Another machine", kSkyBlue);
}

TEST_F(ChartTest, PointColourOverridesTheSeriesColour) {
    Series& series = chart_->AddSeries("Series1", "Current", kRed);
    series.Add(5, "A");
    series.Add(5, "B", kGreen);
    EXPECT_EQ(series.PointColor(0), kRed);
    EXPECT_EQ(series.PointColor(1), kGreen);
    const PixelImage image = chart_->Grab();
    EXPECT_EQ(FindBars(image, {kRed}).size(), 1u);
    EXPECT_EQ(FindBars(image, {kGreen}).size(), 1u);
}

TEST_F(ChartTest, MarksAppearOnlyOnSeriesThatShowThem) {
    const Color mark_back{255, 255, 225};
    Series& series = chart_->AddSeries("Series1", "Current", kRed);
    series.Add(7, "A");
    EXPECT_EQ(CountPixels(chart_->Grab(), mark_back, 0, 561), 0);
    series.SetMarksVisible(true);
    EXPECT_GT(CountPixels(chart_->Grab(), mark_back, 0, 561), 20);
}

TEST_F(ChartTest, ManyRowsStillDrawEveryBar) {
    Series& series = chart_->AddSeries("Series1", "Current", kRed);
    for (int i = 0; i < 20; ++i) {
        series.Add(10 + i, "ROW");
    }
    EXPECT_EQ(FindBars(chart_->Grab(), {kRed}).size(), 20u);
}

TEST_F(ChartTest, RowTextsStayReadableAndMarksKeepToTheirOwnRow) {
    // One set of rows per run appended: the SSE chart holds 8 rows a run.
    struct Case {
        int rows;
        bool every_label;  // room for every row's label
        bool marks;        // room for a mark inside a row
    };
    const Case cases[] = {{8, true, true}, {16, true, true}, {32, true, true}, {64, false, false}, {160, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Form form("ChartForm");
        Chart& chart = form.AddChart("Chart3", Bounds{0, 0, 561, 529});
        chart.SetFoot(ChartText{{"latency, lower is better"}, Alignment::Right, Chart::DefaultFootFont()});
        Series& current = chart.AddSeries("Series7", "Current", kRed);
        current.SetMarksVisible(true);
        Series& reference = chart.AddSeries("Series8", "P4 (512 Kb cache)", kSkyBlue);
        // Equal values put the marks one above the other.
        for (int i = 0; i < c.rows; ++i) {
            current.Add(4, "MULPS");
            reference.Add(6, "");
        }
        chart.Grab();
        const auto& layout = static_cast<const qt::ChartWidget*>(chart.Widget())->LastLayout();
        EXPECT_GE(layout.row_pixel_size, kSmallestTextPixels);
        EXPECT_LE(layout.row_pixel_size, 11);
        // Labels that would touch are left out, never drawn on one another.
        const int line = QFontMetrics(QFont("Liberation Sans", -1)).height();
        EXPECT_LE(static_cast<int>(layout.row_labels.size()) * (layout.row_pixel_size + 1), layout.plot.height + line);
        if (c.every_label) {
            EXPECT_EQ(static_cast<int>(layout.row_labels.size()), c.rows);
        } else {
            EXPECT_LT(static_cast<int>(layout.row_labels.size()), c.rows);
            EXPECT_GT(static_cast<int>(layout.row_labels.size()), c.rows / 6);
        }
        // A mark taller than its row would cover the next row's bars.
        EXPECT_EQ(static_cast<int>(layout.marks.size()), c.marks ? c.rows : 0);
    }
}

TEST_F(ChartTest, FewerBarsInAPositionAreWiderAndAddedRunsKeepTheirRoom) {
    // The SSE2 128-bit chart's size: "Current", the fixed reference and four
    // runs of other machines, over two runs' sets of six rows; the added runs
    // have bars in the latest set only.
    Form form("ChartForm");
    Chart& chart = form.AddChart("Chart5", Bounds{0, 0, 561, 329});
    const Color colors[] = {kRed, kSkyBlue, Color{0, 160, 0}, Color{140, 40, 200}, Color{255, 128, 0},
                            Color{0, 150, 150}};
    for (int k = 0; k < 6; ++k) {
        Series& series = chart.AddSeries("Series" + std::to_string(k), "S" + std::to_string(k), colors[k]);
        for (int i = 0; i < 12; ++i) series.Add(k < 2 || i >= 6 ? 2.0 + k : kNoValue, k == 0 ? "PADDQ" : "");
    }
    const PixelImage drawn = chart.Grab();
    const auto& layout = static_cast<const qt::ChartWidget*>(chart.Widget())->LastLayout();
    // Side by side in equal height (3 pixels with every position as high as
    // the most crowded one).
    EXPECT_GE(layout.thinnest_bar, 4);
    const std::vector<Bar> bars = FindBars(drawn, {kRed});
    ASSERT_EQ(bars.size(), 12u);
    for (const Bar& bar : bars) {
        int height = 0;
        for (int y = bar.top; y < drawn.Height() && LongestRun(drawn, y, kRed) > 14; ++y) ++height;
        EXPECT_LE(height, layout.thinnest_bar + 1) << bar.top;
    }
    // A position of the first set, with two bars, is less than half as high
    // as one of the latest set, with six.
    ASSERT_EQ(layout.edges.size(), 13u);
    EXPECT_LT(2 * (layout.edges[0] - layout.edges[1]), layout.edges[11] - layout.edges[12]);
}

TEST_F(ChartTest, ATooltipReadsTheRowUnderThePointer) {
    // Rows whose label or mark had no room can still be read.
    Series& current = chart_->AddSeries("Series11", "Current", kRed);
    Series& reference = chart_->AddSeries("Series12", "P4 (512 Kb cache)", kSkyBlue);
    current.Add(41.25, "PADDQ");
    reference.Add(4, "PADDQ");
    current.Add(2, "PSUBB");
    reference.Add(kNoValue, "PSUBB");
    chart_->Grab();
    const auto& layout = static_cast<const qt::ChartWidget*>(chart_->Widget())->LastLayout();
    ASSERT_EQ(layout.edges.size(), 3u);
    const auto tip_at = [&](int y) {
        const QPoint at(layout.plot.left + layout.plot.width / 2, y);
        QHelpEvent event(QEvent::ToolTip, at, chart_->Widget()->mapToGlobal(at));
        QApplication::sendEvent(chart_->Widget(), &event);
        return QToolTip::text().toStdString();
    };
    EXPECT_EQ(tip_at(static_cast<int>((layout.edges[0] + layout.edges[1]) / 2)),
              "PADDQ\nCurrent: 41.25\nP4 (512 Kb cache): 4");
    EXPECT_EQ(tip_at(static_cast<int>((layout.edges[1] + layout.edges[2]) / 2)), "PSUBB\nCurrent: 2");
}

TEST_F(ChartTest, AShortenedLegendEntryShowsItsWholeTitleInATooltip) {
    const std::string title =
        "Saved on workstation-with-a-very-long-host-name.example.org, 2026-12-13 03:50, a processor of many cores";
    chart_->AddSeries("Series1", "Current", kRed).Add(2, "PADDQ");
    chart_->AddSeries("Series2", title, kSkyBlue).Add(3, "");
    chart_->Grab();
    const ChartLayout& layout = static_cast<const qt::ChartWidget*>(chart_->Widget())->LastLayout();
    ASSERT_EQ(layout.legend_entries.size(), 2u);
    const auto tip_at = [&](const Bounds& box) {
        const QPoint at(box.left + box.width / 2, box.top + box.height / 2);
        QHelpEvent event(QEvent::ToolTip, at, chart_->Widget()->mapToGlobal(at));
        QApplication::sendEvent(chart_->Widget(), &event);
        return event.isAccepted() ? QToolTip::text().toStdString() : std::string();
    };
    EXPECT_NE(layout.legend_entries[1].text.text, title);
    EXPECT_EQ(tip_at(layout.legend_entries[1].text.box), title);
    // An entry drawn whole needs none.
    EXPECT_EQ(tip_at(layout.legend_entries[0].text.box), "");
}

TEST(ChartLayout, AChartLargerThanItsParentKeepsItsTextsInTheVisiblePart) {
    // As on the main window's pages: the chart reaches 4 pixels past the
    // bottom of its page and 8 past its left edge.
    Form form("ChartForm");
    Panel& page = form.AddPanel("Page", Bounds{0, 0, 553, 525});
    Chart& chart = page.AddChart("Chart14", Bounds{-8, 4, 561, 529});
    chart.SetTitle(ChartText{{"3DNOW-Single-precision fpu"}, Alignment::Left, Font{"Arial", 10, false, false, kBlue}});
    chart.SetFoot(ChartText{{"Millions calculations pr second"}, Alignment::Right, Chart::DefaultFootFont()});
    const PixelImage drawn = page.Grab();
    const auto& layout = static_cast<const qt::ChartWidget*>(chart.Widget())->LastLayout();
    EXPECT_EQ(layout.shown, (Bounds{8, 0, 553, 521}));
    // The foot's red text lies whole inside the page, above its bottom row,
    // and the blue title starts inside it.
    int foot_bottom = -1;
    int title_left = drawn.Width();
    for (int y = 0; y < drawn.Height(); ++y) {
        for (int x = 0; x < drawn.Width(); ++x) {
            if (Near(drawn.At(x, y), kRed, 60)) foot_bottom = std::max(foot_bottom, y);
            if (Near(drawn.At(x, y), kBlue, 60)) title_left = std::min(title_left, x);
        }
    }
    EXPECT_GT(foot_bottom, 480);
    EXPECT_LT(foot_bottom, drawn.Height() - 1);
    EXPECT_GE(title_left, 4);
}

TEST_F(ChartTest, PointsReadBackInTheOrderAdded) {
    Series& series = chart_->AddSeries("Series1", "Current", kRed);
    series.Add(6, "PMULHW");
    series.Add(0, "DIV 24bit");
    series.Add(2000, "PADDD", kBlue);
    ASSERT_EQ(series.Count(), 3);
    const std::vector<ChartPoint> points = series.Points();
    EXPECT_EQ(points[0].label, "PMULHW");
    EXPECT_EQ(points[1].value, 0);
    EXPECT_EQ(points[2].value, 2000);
    EXPECT_FALSE(points[0].color.has_value());
    EXPECT_EQ(points[2].color, kBlue);
    EXPECT_THROW(series.Point(3), std::out_of_range);
    EXPECT_EQ(&chart_->SeriesAt(0), &series);
    EXPECT_EQ(&form_.FindSeries("Series1"), &series);
}

TEST(FormatChartValue, GroupsThousandsAndKeepsUpToThreeDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},       {6, "6"},         {666, "666"},           {2000, "2,000"},
        {-1500, "-1,500"}, {1.23456, "1.235"}, {1234567.5, "1,234,567.5"}, {0.0004, "0"},
        {-0.0004, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatChartValue(c.value), c.text) << c.value;
    }
}

}  // namespace
}  // namespace quintrel
