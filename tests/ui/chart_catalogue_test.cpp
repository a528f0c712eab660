// The windows' charts against the chart catalogue: every chart a window
// shows has the catalogue's title, series, colours and marks, under the
// components that map it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/chart_catalogue.h"
#include "toolkit/chart.h"
#include "ui/chart_design.h"
#include "ui/forms.h"

namespace quintrel {
namespace {

class ChartCatalogueTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CreateForms(); }
    static void TearDownTestSuite() { ReleaseForms(); }
};

TEST_F(ChartCatalogueTest, EveryWindowsChartIsItsCatalogueEntry) {
    struct Shown {
        Form* (*form)();
        std::vector<std::string_view> charts;
    };
    std::vector<std::string_view> all;
    for (const ChartEntry& entry : ChartCatalogue()) all.push_back(entry.key);
    const Shown windows[] = {
        {[]() -> Form* { return Form1; }, all},
        {[]() -> Form* { return Form3; }, {"fpu_latency"}},
        {[]() -> Form* { return Form4; }, {"3dnow_latency"}},
        {[]() -> Form* { return Form5; }, {"sse_latency"}},
        {[]() -> Form* { return Form6; }, {"sse2_64_integer_latency"}},
        {[]() -> Form* { return Form7; }, {"sse2_128_integer_latency"}},
    };
    for (const Shown& window : windows) {
        const Form& form = *window.form();
        for (const std::string_view key : window.charts) {
            SCOPED_TRACE(form.Name() + " " + std::string(key));
            const ChartEntry& entry = CatalogueChart(key);
            const Chart& chart = form.FindChart(ChartComponent(key));
            EXPECT_EQ(chart.Title().lines, std::vector<std::string>{std::string(entry.title)});
            EXPECT_EQ(chart.GetLegendStyle() == LegendStyle::Series, entry.kind == ChartKind::Throughput);
            ASSERT_EQ(chart.SeriesCount(), static_cast<int>(entry.series.size()));
            for (int i = 0; i < chart.SeriesCount(); ++i) {
                const SeriesLook& look = entry.series[static_cast<std::size_t>(i)];
                const Series& series = chart.SeriesAt(i);
                EXPECT_EQ(series.Name(), SeriesComponent(look.key));
                EXPECT_EQ(series.Title(), look.title);
                EXPECT_EQ(series.SeriesColor(), look.color);
                EXPECT_EQ(series.MarksVisible(), look.marks);
            }
        }
    }
}

// The catalogue follows the result tables: one entry per table, "Current"
// first in red, and each reference processor in one colour across the charts
// except the lighter Athlon of the FPU chart, as the windows were designed.
TEST(ChartCatalogue, FollowsTheResultTables) {
    const auto catalogue = ChartCatalogue();
    ASSERT_EQ(catalogue.size(), LatencyTables().size() + ThroughputTables().size());
    for (const ChartEntry& entry : catalogue) {
        SCOPED_TRACE(std::string(entry.key));
        ASSERT_FALSE(entry.series.empty());
        EXPECT_EQ(entry.series.front().title, "Current");
        EXPECT_EQ(entry.series.front().color, kRed);
        EXPECT_TRUE(entry.series.front().marks);
        for (std::size_t i = 1; i < entry.series.size(); ++i) {
            const SeriesLook& look = entry.series[i];
            EXPECT_FALSE(look.marks);
            const bool p4 = look.title.starts_with("P4");
            const Color expected = p4 ? kSkyBlue : entry.key == "fpu_latency" ? kLightYellow : kYellow;
            EXPECT_EQ(look.color, expected) << look.key;
        }
    }
    EXPECT_EQ(CatalogueChart("fpu_latency").labels,
              (std::vector<std::string_view>{"FSQRT", "FDIV", "FMUL", "FSUB", "FADD"}));
    EXPECT_EQ(CatalogueSeries("fpu_latency.athlon").color, kLightYellow);
    EXPECT_THROW(CatalogueChart("Chart2"), std::out_of_range);
    EXPECT_THROW(SeriesComponent("fpu_latency.nothing"), std::out_of_range);
}

}  // namespace
}  // namespace quintrel
