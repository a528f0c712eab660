// Runs of other machines on the main window's charts (offscreen): the series
// each run adds to every chart, their rows, values and colours, how they
// follow further runs, the limit, bad files and the charts' context menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/benchmark.h"
#include "run/comparison.h"
#include "run/result_tables.h"
#include "run/run_file.h"
#include "support/kernel_recorder.h"
#include "support/recording_run.h"
#include "support/program_windows.h"
#include "support/temp_directory.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "ui/chart_design.h"
#include "ui/forms.h"
#include "ui/reference_runs.h"
#include "ui/unit1.h"

namespace quintrel {
namespace {

std::string RunFileOf(const std::string& name) { return std::string(QUINTREL_TEST_DATA) + "/runs/" + name; }

Color AddedColor(std::size_t index) {
    const RunColor c = kAddedRunColors[index];
    return Color{c.r, c.g, c.b};
}

class ReferenceRunsTest : public testing::Test {
protected:
    void SetUp() override {
        windows_.emplace(messages_);
        Form1->SetRunSettings(test::RecordingRunSettings(table_));
        Form1->Show();
    }
    void TearDown() override {
        Application::SetFileChooserSink(nullptr);
        windows_.reset();
        KernelResult = KernelResultSlots{};
    }

    test::KernelRecorder recorder_;
    std::array<KernelEntry, kKernelSlotCount> table_ = recorder_.Table();
    std::vector<std::string> messages_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(ReferenceRunsTest, EveryChartGetsTheRunInItsRowOrder) {
    EXPECT_TRUE(Form1->AddReferenceRunFiles({RunFileOf("pentium4-northwood.json")}).empty());
    const RunRecord p4 = LoadRunFile(RunFileOf("pentium4-northwood.json"));
    for (const LatencyTable& table : LatencyTables()) {
        SCOPED_TRACE(std::string(table.chart));
        const Chart& chart = Form1->FindChart(ChartComponent(table.chart));
        ASSERT_EQ(chart.SeriesCount(), 2 + table.reference_count);
        const Series& added = chart.SeriesAt(chart.SeriesCount() - 1);
        EXPECT_EQ(added.Name(), chart.Name() + "Run1");
        EXPECT_EQ(added.Title(), RunTitle(p4));
        EXPECT_EQ(added.SeriesColor(), AddedColor(0));
        EXPECT_FALSE(added.MarksVisible());
        // Before any run: one set of rows, in the table's order.
        ASSERT_EQ(added.Count(), static_cast<int>(table.rows.size()));
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            EXPECT_EQ(added.Point(static_cast<int>(i)).label, table.rows[i].label);
        }
    }
    const Series& fpu = Form1->FindSeries("Chart2Run1");
    EXPECT_DOUBLE_EQ(fpu.Point(0).value, 61.04);  // FSQRT
    EXPECT_DOUBLE_EQ(fpu.Point(4).value, 4.04);   // FADD
    // No bar where the run did not run the kernel, lacks it, or gave it another label.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(std::isnan(Form1->FindSeries("Chart4Run1").Point(i).value)) << i;
    EXPECT_TRUE(std::isnan(Form1->FindSeries("Chart7Run1").Point(9).value));  // ADDPD missing
    EXPECT_TRUE(std::isnan(Form1->FindSeries("Chart3Run1").Point(3).value));  // DIVPSS mismatch
    // Throughput: the run's counter rate over its ticks: 1600012345 / 63.04 / 1e6 for FDIV.
    const Series& fpu_rate = Form1->FindSeries("Chart9Run1");
    EXPECT_EQ(fpu_rate.Point(0).label, "FDIV");
    EXPECT_EQ(fpu_rate.Point(0).value, 25.0);
    EXPECT_EQ(Form1->FindSeries("Chart9Run1").SeriesColor(), AddedColor(0));
}

TEST_F(ReferenceRunsTest, SeriesFollowEveryRunsBarPositions) {
    Form1->AddReferenceRunFiles({RunFileOf("turin-vm.json")});
    Form1->FindButton("Button1").Click();
    Form1->FindButton("Button1").Click();
    ASSERT_TRUE(messages_.empty()) << messages_.front();
    // Two runs: two sets, aligned with "Current" and the fixed references.
    EXPECT_EQ(Form1->FindSeries("Series1").Count(), 12);
    EXPECT_EQ(Form1->FindSeries("Chart1Run1").Count(), 12);
    EXPECT_EQ(Form1->FindSeries("Chart1Run1").Point(6).label, "PMULHW");
    // Bars beside the latest run only: the first set keeps its positions empty.
    EXPECT_TRUE(std::isnan(Form1->FindSeries("Chart1Run1").Point(0).value));
    EXPECT_FALSE(std::isnan(Form1->FindSeries("Chart1Run1").Point(6).value));
    EXPECT_TRUE(std::isnan(Form1->FindSeries("Chart8Run1").Point(0).value));
    EXPECT_FALSE(std::isnan(Form1->FindSeries("Chart8Run1").Point(6).value));
    EXPECT_EQ(Form1->FindSeries("Series17").Count(), 12);
    EXPECT_EQ(Form1->FindSeries("Chart8Run1").Count(), 12);
    EXPECT_EQ(Form1->FindSeries("Chart8Run1").Point(6).label, "PMULLW");
    // The last run is kept as a run file would hold it.
    ASSERT_TRUE(Form1->LastRun().has_value());
    EXPECT_EQ(Form1->LastRun()->program, "quintrel");
    EXPECT_DOUBLE_EQ(*Form1->LastRun()->Find(KernelId::MmxPaddd)->ticks, SlotIndex(KernelId::MmxPaddd) + 1.0);
}

TEST_F(ReferenceRunsTest, AHandfulAtMostAndBadFilesChangeNothing) {
    const std::string p4 = RunFileOf("pentium4-northwood.json");
    const std::vector<std::string> left_out = Form1->AddReferenceRunFiles({p4, p4, p4, p4, p4});
    ASSERT_EQ(left_out.size(), 1u);
    EXPECT_NE(left_out.front().find("not added: the charts hold at most 4 reference runs"), std::string::npos);
    for (std::size_t i = 0; i < kMaxAddedRuns; ++i) {
        EXPECT_EQ(Form1->FindSeries("Chart1Run" + std::to_string(i + 1)).SeriesColor(), AddedColor(i));
    }
    EXPECT_EQ(Form1->FindChart("Chart1").SeriesCount(), 7);

    Form1->RemoveReferenceRuns();
    EXPECT_EQ(Form1->FindChart("Chart1").SeriesCount(), 3);
    EXPECT_EQ(Form1->FindComponent("Chart1Run1"), nullptr);

    Form1->AddReferenceRuns({RunFileOf("README.md")});
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_.front().find("README.md: not a run file"), std::string::npos) << messages_.front();
    EXPECT_EQ(Form1->FindChart("Chart1").SeriesCount(), 3);
}

TEST_F(ReferenceRunsTest, ContextMenuSavesAddsAndRemoves) {
    test::WorkingDirectory dir("reference_menu");
    Chart& chart = Form1->FindChart("Chart5");
    using Entries = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(chart.ContextMenuEntries(),
              (Entries{{"Save run...", false},
                       {"Add reference run...", true},
                       {"Remove reference runs", false},
                       {"Instruction forms...", true}}));

    std::vector<std::string> asked;
    std::vector<std::string> answer;
    Application::SetFileChooserSink([&](const std::string& title) {
        asked.push_back(title);
        return answer;
    });
    answer = {RunFileOf("turin-vm.json"), RunFileOf("pentium4-northwood.json")};
    EXPECT_TRUE(chart.ChooseContextMenuEntry("Add reference run..."));
    EXPECT_EQ(Form1->GetReferenceRuns().Runs().size(), 2u);
    EXPECT_TRUE(Form1->FindChart("Chart13").ContextMenuEntries()[2].second);

    Form1->FindButton("Button1").Click();
    answer = {(dir.Path() / "mine.json").string()};
    EXPECT_TRUE(Form1->FindChart("Chart1").ChooseContextMenuEntry("Save run..."));
    EXPECT_EQ(LoadRunFile(dir.Path() / "mine.json"), *Form1->LastRun());
    // Cancelled: nothing asked of the run, nothing written.
    answer = {};
    EXPECT_TRUE(chart.ChooseContextMenuEntry("Save run..."));
    EXPECT_EQ(asked, (std::vector<std::string>{"Add reference run", "Save run", "Save run"}));

    EXPECT_TRUE(chart.ChooseContextMenuEntry("Remove reference runs"));
    EXPECT_TRUE(Form1->GetReferenceRuns().Empty());
    EXPECT_EQ(Form1->FindChart("Chart13").SeriesCount(), 1);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

}  // namespace
}  // namespace quintrel
