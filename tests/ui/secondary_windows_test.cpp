// The progress dialog and the five chart windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/forms.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"

namespace quintrel {
namespace {

class SecondaryWindowsTest : public testing::Test {
protected:
    // CreateForms runs once before the first test and ReleaseForms once after the last, so Form1
    // to Form7 stay valid throughout the suite and any change a test makes to them carries into
    // later tests.
    static void SetUpTestSuite() { CreateForms(); }
    static void TearDownTestSuite() { ReleaseForms(); }
};

TEST_F(SecondaryWindowsTest, CreatedHiddenInOrder) {
    // The array order fixes each expected name, since the name is built from the index plus one: i
    // = 2 expects "Form3".
    const Form* forms[] = {Form1, Form2, Form3, Form4, Form5, Form6, Form7};
    for (int i = 0; i < 7; ++i) {
        // ASSERT ends the test on a null form before the dereferences that follow.
        ASSERT_NE(forms[i], nullptr);
        EXPECT_EQ(forms[i]->Name(), "Form" + std::to_string(i + 1));
        // Creation leaves every form hidden; none is shown until the program shows it.
        EXPECT_FALSE(forms[i]->IsShowing());
    }
}

TEST_F(SecondaryWindowsTest, ProgressDialog) {
    EXPECT_EQ(Form2->Caption(), "Calculating");
    EXPECT_EQ(Form2->DesignedOuterWidth(), 301);
    EXPECT_EQ(Form2->DesignedOuterHeight(), 91);
    // With no frame buttons and Closable false, the user cannot dismiss the progress dialog.
    EXPECT_EQ(Form2->GetFrameButtons(), FrameButtons::None);
    EXPECT_FALSE(Form2->Closable());
    EXPECT_EQ(Form2->GetPlacement(), Placement::ScreenCenter);

    // Each row gives one label's name, position, caption and font, compared field by field in the
    // loop below.
    const struct {
        const char* name;
        int left, top;
        const char* caption;
        Font font;
    } labels[] = {
        {"Label1", 40, 0, "Please wait, while calculating.", Font{"MS Sans Serif", 10, true, false, kBlue}},
        {"Label2", 80, 16, "It can take from 1-10 min.", Font{"MS Sans Serif", 8, false, false, kBlue}},
        {"Label3", 16, 40, "Progress", Font{"MS Sans Serif", 8, false, false, kRed}},
        {"Label4", 216, 40, "0", Font{"MS Sans Serif", 8, false, false, kWindowText}},
        {"Label5", 232, 40, "%", Font{"MS Sans Serif", 8, false, false, kRed}},
    };
    for (const auto& l : labels) {
        // SCOPED_TRACE adds the label's name to any failure in this pass, so a mismatch tells
        // which row failed.
        SCOPED_TRACE(l.name);
        const Label& label = Form2->FindLabel(l.name);
        EXPECT_EQ(label.Caption(), l.caption);
        EXPECT_EQ(label.Left(), l.left);
        EXPECT_EQ(label.Top(), l.top);
        EXPECT_EQ(label.GetFont(), l.font);
    }
    const ProgressBar& bar = Form2->FindProgressBar("ProgressBar1");
    // The parentheses keep the commas of the braced Bounds from splitting the macro's arguments.
    EXPECT_EQ(bar.GetBounds(), (Bounds{64, 40, 150, 16}));
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    // The bar starts at 0 on a 0 to 100 range and moves by steps of 1.
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.Step(), 1);
    EXPECT_TRUE(bar.Smooth());
}

// One row per chart window: its designed size, frame and placement, the chart's name, bounds and
// title, and for each series its name, title and colour, the three vectors matched by index.
struct ChartWindow {
    // A captureless lambda converts to this function pointer, so the global form is read when the
    // loop calls it rather than when the table is built.
    Form* (*form)();
    const char* caption;
    int outer_width, outer_height;
    FrameButtons buttons;
    Placement placement;
    const char* chart;
    Bounds bounds;
    const char* title;
    Font title_font;
    std::vector<std::string> series;
    std::vector<std::string> titles;
    std::vector<Color> colors;
};

TEST_F(SecondaryWindowsTest, ChartWindowsRepeatTheirLatencyCharts) {
    const Font arial{"Arial", 10, false, false, kBlue};
    // The windows for SSE2 64-bit and 128-bit integer keep the chart's default title font; the
    // other three use blue Arial 10.
    const Font default_title = Chart::DefaultTitleFont();
    // One colour shared by every P4 reference series in the table.
    const Color p4{0, 128, 255};
    const ChartWindow windows[] = {
        {[]() -> Form* { return Form3; }, "FPU", 570, 285, FrameButtons::None, Placement::ScreenCenter, "Chart2",
         Bounds{0, -4, 561, 257}, "FPU", arial, {"Series4", "Series5", "Series6"},
         {"Current", "P4 (512 kb cache)", "Athlon XP (pm)"}, {kRed, p4, Color{255, 255, 128}}},
        {[]() -> Form* { return Form4; }, "3DNOW", 570, 279, FrameButtons::Standard, Placement::ScreenCenter,
         "Chart4", Bounds{0, -5, 561, 250}, "3DNOW-Single-precision fpu", arial, {"Series9", "Series10"},
         {"Current", "Athlon XP (pm)"}, {kRed, Color{255, 255, 0}}},
        {[]() -> Form* { return Form5; }, "SSE-singlepercision", 569, 301, FrameButtons::Standard,
         Placement::ScreenCenter, "Chart3", Bounds{0, 0, 561, 257}, "SSE 64-bit Single-precision fpu", arial,
         {"Series7", "Series8"}, {"Current", "P4 (512 Kb cache)"}, {kRed, p4}},
        {[]() -> Form* { return Form6; }, "SSE2 64-bit integer", 569, 301, FrameButtons::Standard,
         Placement::ScreenCenter, "Chart6", Bounds{0, 0, 561, 273}, "SSE2 64-bit Integer", default_title,
         {"Series13", "Series14"}, {"Current", "P4 (512 Kb cache)"}, {kRed, p4}},
        {[]() -> Form* { return Form7; }, "SSE2 128-bit Integer", 570, 273, FrameButtons::Standard,
         Placement::Designed, "Chart5", Bounds{0, -5, 561, 250}, "SSE2 128-bit Integer", default_title,
         {"Series11", "Series12"}, {"Current", "P4 (512 Kb cache)"}, {kRed, p4}},
    };
    for (const ChartWindow& w : windows) {
        Form& form = *w.form();
        SCOPED_TRACE(form.Name());
        EXPECT_EQ(form.Caption(), w.caption);
        EXPECT_EQ(form.DesignedOuterWidth(), w.outer_width);
        EXPECT_EQ(form.DesignedOuterHeight(), w.outer_height);
        EXPECT_EQ(form.GetFrameButtons(), w.buttons);
        // Unlike the progress dialog, each chart window can be closed.
        EXPECT_TRUE(form.Closable()) << "the user can put every chart window away";
        EXPECT_EQ(form.GetPlacement(), w.placement);

        const Chart& chart = form.FindChart(w.chart);
        // The chart's parent must belong to this form, so a same-named chart found on another
        // window fails here.
        EXPECT_EQ(&chart.Parent()->OwnerForm(), &form);
        EXPECT_EQ(chart.GetBounds(), w.bounds);
        // The title must be exactly one line, equal to the row's title.
        EXPECT_EQ(chart.Title().lines, std::vector<std::string>{w.title});
        EXPECT_EQ(chart.Title().alignment, Alignment::Left);
        EXPECT_EQ(chart.Title().font, w.title_font);
        // Until the first run fills it, the chart says that none has been made.
        EXPECT_EQ(chart.Foot().lines,
                  (std::vector<std::string>{"latency, lower is better",
                                            "no run has been made yet: \"start\" in the main window makes one"}));
        EXPECT_EQ(chart.Foot().alignment, Alignment::Right);
        EXPECT_TRUE(chart.BackWallClear());
        EXPECT_EQ(chart.Gradient().end, kSilver);
        // ASSERT rather than EXPECT, since the loop below indexes the row's three vectors by the
        // chart's own count and a larger count would read past their ends.
        ASSERT_EQ(chart.SeriesCount(), static_cast<int>(w.series.size()));
        for (int i = 0; i < chart.SeriesCount(); ++i) {
            const Series& series = chart.SeriesAt(i);
            EXPECT_EQ(series.Name(), w.series[static_cast<std::size_t>(i)]);
            EXPECT_EQ(series.Title(), w.titles[static_cast<std::size_t>(i)]);
            EXPECT_EQ(series.SeriesColor(), w.colors[static_cast<std::size_t>(i)]);
            // Only the first series, "Current", shows marks.
            EXPECT_EQ(series.MarksVisible(), i == 0);
            // No points exist before any run.
            EXPECT_EQ(series.Count(), 0);
            // Separate from the main window's series of the same name.
            EXPECT_NE(&Form1->FindSeries(series.Name()), &series);
        }
    }
    // Form7 alone uses Placement::Designed, so its designed position of 343, 336 is expected to
    // stay.
    EXPECT_EQ(Form7->Left(), 343);
    EXPECT_EQ(Form7->Top(), 336);
}

}  // namespace
}  // namespace quintrel
