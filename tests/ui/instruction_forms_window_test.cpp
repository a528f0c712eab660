// The window "Instruction forms" (offscreen): reached from the charts' menu,
// a page per family with charts built from the form table, families the
// processor lacks marked in the foot, and a quick measurement filling the
// charts under the progress dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/form_table.h"
#include "run/benchmark.h"
#include "support/program_windows.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "ui/instruction_forms_window.h"
#include "ui/unit1.h"

namespace quintrel {
namespace {

std::size_t FamilyNumber(std::string_view family) {
    const auto families = FormFamilies();
    return static_cast<std::size_t>(std::find(families.begin(), families.end(), family) - families.begin());
}

std::string FootOf(const Chart& chart) {
    std::string text;
    for (const std::string& line : chart.Foot().lines) text += line + "\n";
    return text;
}

class InstructionFormsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        windows_.emplace(messages_);
        RunSettings settings;
        settings.set_priority = [this](PriorityClass cls) { priorities_.push_back(cls); };
        Form1->SetRunSettings(settings);
        Form1->Show();
    }
    void TearDown() override { windows_.reset(); }

    std::vector<std::string> messages_;
    std::vector<PriorityClass> priorities_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(InstructionFormsWindowTest, TheChartsMenuOpensAWindowWithTwoChartsPerFamily) {
    EXPECT_EQ(FormInstructions, nullptr);
    ASSERT_TRUE(Form1->FindChart("Chart1").ChooseContextMenuEntry("Instruction forms..."));
    ASSERT_NE(FormInstructions, nullptr);
    EXPECT_TRUE(FormInstructions->Visible());
    const auto families = FormFamilies();
    for (std::size_t i = 0; i < families.size(); ++i) {
        SCOPED_TRACE(std::string(families[i]));
        EXPECT_EQ(FormInstructions->FindTabSheet(TFormInstructions::PageName(i)).Caption(), families[i]);
        const Chart& latency = FormInstructions->FindChart(TFormInstructions::LatencyChartName(i));
        EXPECT_EQ(latency.Title().lines.front(), std::string(families[i]) + ": latency");
        EXPECT_EQ(latency.SeriesAt(0).Count(), 0);
    }
}

TEST_F(InstructionFormsWindowTest, AQuickMeasurementFillsTheChartsOfWhatRuns) {
    ShowInstructionFormsWindow();
    // A processor with the x86-64 base alone: the other families are marked.
    FormRunSettings settings;
    settings.features.features = FeatureSet{Feature::X87, Feature::Cmov, Feature::Mmx, Feature::Sse, Feature::Sse2};
    settings.facts = RunSettings::CurrentClockFacts();
    FormInstructions->SetRunSettings(settings);
    const Chart& avx = FormInstructions->FindChart(TFormInstructions::LatencyChartName(FamilyNumber("AVX")));
    EXPECT_NE(FootOf(avx).find("not run on this processor: it has no AVX"), std::string::npos) << FootOf(avx);

    FormInstructions->MeasureClick(true);
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    ASSERT_TRUE(FormInstructions->LastRun().has_value());
    EXPECT_EQ(priorities_, (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle}));

    // Every SSE2 form has its bar, labelled as the table names it, in table order.
    const Chart& sse2 = FormInstructions->FindChart(TFormInstructions::LatencyChartName(FamilyNumber("SSE2")));
    std::vector<std::string> expected;
    for (const InstructionForm& form : InstructionForms()) {
        if (form.family == "SSE2") expected.push_back(std::string(form.mnemonic) + " " + std::string(form.operands));
    }
    std::vector<std::string> labels;
    for (const ChartPoint& point : sse2.SeriesAt(0).Points()) {
        labels.push_back(point.label);
        EXPECT_GT(point.value, 0) << point.label;
    }
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(avx.SeriesAt(0).Count(), 0);
    EXPECT_FALSE(Form2->Visible());
    EXPECT_NE(FormInstructions->FindLabel("LabelFormsStatus").Caption().find("forms measured in"), std::string::npos);
}

}  // namespace
}  // namespace quintrel
