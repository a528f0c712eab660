// The main window's component tree, checked by name against its design.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/forms.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"

namespace quintrel {
namespace {

class MainWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CreateForms(); }
    static void TearDownTestSuite() { ReleaseForms(); }
};

std::string CaptionOf(const Control& control) {
    switch (control.Kind()) {
        case ComponentKind::Label: return static_cast<const Label&>(control).Caption();
        case ComponentKind::Panel: return static_cast<const Panel&>(control).Caption();
        case ComponentKind::PushButton: return static_cast<const PushButton&>(control).Caption();
        case ComponentKind::TabSheet: return static_cast<const TabSheet&>(control).Caption();
        default: return "";
    }
}

constexpr int kAny = -1000;  // not checked (labels size themselves to their text)

struct Design {
    const char* name;
    ComponentKind kind;
    const char* parent;
    int left, top, width, height;
    const char* caption;
};

using K = ComponentKind;

const Design kDesign[] = {
    // Page tree.
    {"PageControl1", K::PageControl, "Form1", 0, 0, 585, 585, ""},
    {"TabSheet1", K::TabSheet, "PageControl1", kAny, kAny, kAny, kAny, "Inst. Latency"},
    {"TabSheet2", K::TabSheet, "PageControl1", kAny, kAny, kAny, kAny, "Inst pr sec"},
    {"TabSheet10", K::TabSheet, "PageControl1", kAny, kAny, kAny, kAny, "cpuid"},
    {"PageControl2", K::PageControl, "TabSheet1", 0, 4, 569, 553, ""},
    {"TabSheet4", K::TabSheet, "PageControl2", kAny, kAny, kAny, kAny, "MMX"},
    {"TabSheet5", K::TabSheet, "PageControl2", kAny, kAny, kAny, kAny, "FPU"},
    {"TabSheet6", K::TabSheet, "PageControl2", kAny, kAny, kAny, kAny, "SSE fpu"},
    {"TabSheet7", K::TabSheet, "PageControl2", kAny, kAny, kAny, kAny, "SSE2 Integer"},
    {"TabSheet8", K::TabSheet, "PageControl2", kAny, kAny, kAny, kAny, "SSE2 fpu"},
    {"TabSheet3", K::TabSheet, "PageControl2", kAny, kAny, kAny, kAny, "3DNOW"},
    {"PageControl3", K::PageControl, "TabSheet2", 0, 0, 561, 553, ""},
    {"TabSheet9", K::TabSheet, "PageControl3", kAny, kAny, kAny, kAny, "MMX"},
    {"TabSheet11", K::TabSheet, "PageControl3", kAny, kAny, kAny, kAny, "FPU"},
    {"TabSheet12", K::TabSheet, "PageControl3", kAny, kAny, kAny, kAny, "SSE fpu"},
    {"TabSheet13", K::TabSheet, "PageControl3", kAny, kAny, kAny, kAny, "SSE2 integer"},
    {"TabSheet14", K::TabSheet, "PageControl3", kAny, kAny, kAny, kAny, "SSE2 fpu"},
    {"TabSheet15", K::TabSheet, "PageControl3", kAny, kAny, kAny, kAny, "3DNOW"},
    // Charts.
    {"Chart1", K::Chart, "TabSheet4", 0, 0, 561, 529, ""},
    {"Chart2", K::Chart, "TabSheet5", 0, 0, 561, 521, ""},
    {"Chart3", K::Chart, "TabSheet6", 0, 0, 561, 529, ""},
    {"Chart6", K::Chart, "TabSheet7", 0, 0, 561, 201, ""},
    {"Chart5", K::Chart, "TabSheet7", 0, 200, 561, 329, ""},
    {"Chart7", K::Chart, "TabSheet8", 0, 0, 561, 529, ""},
    {"Chart4", K::Chart, "TabSheet3", 0, 0, 561, 529, ""},
    {"Chart8", K::Chart, "TabSheet9", 0, 0, 553, 529, ""},
    {"Chart9", K::Chart, "TabSheet11", 0, 0, 553, 529, ""},
    {"Chart10", K::Chart, "TabSheet12", -8, -4, 561, 533, ""},
    {"Chart11", K::Chart, "TabSheet13", -8, 0, 561, 193, ""},
    {"Chart12", K::Chart, "TabSheet13", -8, 196, 561, 329, ""},
    {"Chart13", K::Chart, "TabSheet14", -8, -4, 561, 529, ""},
    {"Chart14", K::Chart, "TabSheet15", -8, 4, 561, 529, ""},
    // Processor page: identification group.
    {"Panel8", K::Panel, "TabSheet10", 8, 8, 281, 193, ""},
    {"Label5", K::Label, "Panel8", 8, 8, kAny, kAny, "Instruction set:"},
    {"Panel9", K::Panel, "Panel8", 80, 8, 113, 17, ""},
    {"Label6", K::Label, "Panel8", 8, 32, kAny, kAny, "Vendor:"},
    {"Panel10", K::Panel, "Panel8", 80, 32, 113, 17, ""},
    {"Label7", K::Label, "Panel8", 8, 56, kAny, kAny, "Porcessor:"},
    {"Panel11", K::Panel, "Panel8", 80, 56, 113, 17, ""},
    {"Label13", K::Label, "Panel8", 8, 80, kAny, kAny, "Codename;"},
    {"Panel12", K::Panel, "Panel8", 80, 80, 113, 17, ""},
    {"Label14", K::Label, "Panel8", 8, 104, kAny, kAny, "Platform:"},
    {"Panel13", K::Panel, "Panel8", 80, 104, 113, 17, ""},
    {"Label109", K::Label, "Panel8", 8, 128, kAny, kAny, "Form factor:"},
    {"Panel14", K::Panel, "Panel8", 80, 128, 113, 17, ""},
    {"Label110", K::Label, "Panel8", 208, 8, kAny, kAny, "Tech:"},
    {"Panel15", K::Panel, "Panel8", 240, 8, 33, 17, ""},
    {"Label164", K::Label, "Panel8", 208, 32, kAny, kAny, "Level:"},
    {"Panel33", K::Panel, "Panel8", 240, 32, 33, 17, ""},
    {"Label111", K::Label, "Panel8", 208, 104, kAny, kAny, "Type:"},
    {"Panel16", K::Panel, "Panel8", 240, 104, 33, 17, ""},
    {"Label112", K::Label, "Panel8", 208, 128, kAny, kAny, "Brand:"},
    {"Panel25", K::Panel, "Panel8", 240, 128, 33, 17, ""},
    {"Label116", K::Label, "Panel8", 216, 152, kAny, kAny, "[Standard]"},
    {"Label117", K::Label, "Panel8", 216, 168, kAny, kAny, "[Extended]"},
    {"Label113", K::Label, "Panel8", 8, 160, kAny, kAny, "Family:"},
    {"Label114", K::Label, "Panel8", 64, 160, kAny, kAny, "Model:"},
    {"Label115", K::Label, "Panel8", 112, 160, kAny, kAny, "Stepping:"},
    {"Panel17", K::Panel, "Panel8", 40, 152, 17, 17, ""},
    {"Panel18", K::Panel, "Panel8", 96, 152, 17, 17, ""},
    {"Panel19", K::Panel, "Panel8", 160, 152, 49, 17, ""},
    {"Panel20", K::Panel, "Panel8", 40, 168, 17, 17, ""},
    {"Panel21", K::Panel, "Panel8", 96, 168, 17, 17, ""},
    {"Panel22", K::Panel, "Panel8", 160, 168, 49, 17, ""},
    // Brand text, clock.
    {"Panel23", K::Panel, "TabSheet10", 8, 208, 281, 17, ""},
    {"Panel24", K::Panel, "TabSheet10", 8, 232, 281, 33, ""},
    {"Label118", K::Label, "Panel24", 8, 8, kAny, kAny, "Processor speed:"},
    {"Panel26", K::Panel, "Panel24", 96, 8, 177, 17, ""},
    // Caches and instruction-set marks.
    {"Panel32", K::Panel, "TabSheet10", 8, 272, 281, 153, ""},
    {"Label126", K::Label, "Panel32", 8, 8, kAny, kAny, "L1 code cache:"},
    {"Panel34", K::Panel, "Panel32", 96, 8, 73, 17, ""},
    {"Label129", K::Label, "Panel32", 168, 8, kAny, kAny, "Kb"},
    {"Label127", K::Label, "Panel32", 8, 32, kAny, kAny, "L1 data cache:"},
    {"Panel35", K::Panel, "Panel32", 96, 32, 73, 17, ""},
    {"Label130", K::Label, "Panel32", 168, 32, kAny, kAny, "Kb"},
    {"Label128", K::Label, "Panel32", 8, 56, kAny, kAny, "L2 cache size:"},
    {"Panel36", K::Panel, "Panel32", 96, 56, 73, 17, ""},
    {"Label131", K::Label, "Panel32", 168, 56, kAny, kAny, "Kb"},
    {"Label132", K::Label, "Panel32", 8, 80, kAny, kAny, "L3 cache size:"},
    {"Panel37", K::Panel, "Panel32", 96, 80, 73, 17, ""},
    {"Label156", K::Label, "Panel32", 168, 80, kAny, kAny, "Kb"},
    {"Label133", K::Label, "Panel32", 8, 104, kAny, kAny, "L1 cache speed:"},
    {"Panel38", K::Panel, "Panel32", 96, 104, 73, 17, ""},
    {"Label146", K::Label, "Panel32", 168, 104, kAny, kAny, "Mhz"},
    {"Label134", K::Label, "Panel32", 8, 128, kAny, kAny, "L2 cache speed:"},
    {"Panel39", K::Panel, "Panel32", 96, 128, 73, 17, ""},
    {"Label145", K::Label, "Panel32", 168, 128, kAny, kAny, "Mhz"},
    {"Label122", K::Label, "Panel32", 224, 8, kAny, kAny, "MMX"},
    {"Label123", K::Label, "Panel32", 224, 24, kAny, kAny, "MMX+"},
    {"Label124", K::Label, "Panel32", 224, 48, kAny, kAny, "SSE"},
    {"Label125", K::Label, "Panel32", 224, 64, kAny, kAny, "SSE2"},
    {"Label196", K::Label, "Panel32", 224, 80, kAny, kAny, "SSE3"},
    {"Label120", K::Label, "Panel32", 224, 104, kAny, kAny, "3DNow:"},
    {"Label121", K::Label, "Panel32", 224, 120, kAny, kAny, "3DNow+"},
    // Operating system line.
    {"Panel40", K::Panel, "TabSheet10", 8, 456, 281, 25, ""},
    {"Label192", K::Label, "Panel40", 48, 2, kAny, kAny, "Label192"},
    // Bottom row.
    {"Label119", K::Label, "Form1", 8, 592, kAny, kAny, "Build 17"},
    {"StatusFiles", K::Label, "Form1", 52, 586, kAny, kAny, ""},
    {"StatusFolder", K::Label, "Form1", 52, 600, kAny, kAny, ""},
    // Why the last run's figures may be too high: empty until a run says so.
    {"Label200", K::Label, "Form1", 52, 592, kAny, kAny, ""},
    {"Image1", K::Image, "Form1", 288, 584, 33, 33, ""},
    {"Button3", K::PushButton, "Form1", 328, 586, 91, 25, "make html report"},
    {"Button1", K::PushButton, "Form1", 424, 586, 75, 25, "start"},
    {"Button2", K::PushButton, "Form1", 504, 586, 75, 25, "exit"},
};

TEST_F(MainWindowTest, EveryComponentSitsWhereTheDesignPutsIt) {
    for (const Design& d : kDesign) {
        SCOPED_TRACE(d.name);
        const Control* control = Form1->FindComponent(d.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Kind(), d.kind);
        ASSERT_NE(control->Parent(), nullptr);
        EXPECT_EQ(control->Parent()->Name(), d.parent);
        EXPECT_EQ(CaptionOf(*control), d.caption);
        const Bounds b = control->GetBounds();
        if (d.left != kAny) {
            EXPECT_EQ(b.left, d.left);
            EXPECT_EQ(b.top, d.top);
        }
        if (d.width != kAny) {
            EXPECT_EQ(b.width, d.width);
            EXPECT_EQ(b.height, d.height);
        }
    }
}

TEST_F(MainWindowTest, HasNoComponentsBeyondTheDesign) {
    std::vector<std::string> expected;
    for (const Design& d : kDesign) {
        expected.push_back(d.name);
    }
    for (int i = 1; i <= 23; ++i) {
        expected.push_back("Series" + std::to_string(i));
    }
    std::vector<std::string> actual = Form1->ComponentNames();
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
}

TEST_F(MainWindowTest, WindowItself) {
    EXPECT_EQ(Form1->Name(), "Form1");
    EXPECT_EQ(Form1->Caption(), "Quintrel");
    EXPECT_EQ(Form1->DesignedOuterWidth(), 604);
    EXPECT_EQ(Form1->DesignedOuterHeight(), 647);
    EXPECT_EQ(Form1->GetPlacement(), Placement::ScreenCenter);
    EXPECT_EQ(Form1->GetFrameButtons(), FrameButtons::Standard);
    EXPECT_EQ(Form1->GetFont(), (Font{"MS Sans Serif", 8, false, false, kWindowText}));
    EXPECT_FALSE(Form1->IsShowing());
}

TEST_F(MainWindowTest, OpensOnTheFirstPageOfEveryPageControl) {
    EXPECT_EQ(Form1->FindPageControl("PageControl1").ActivePage().Name(), "TabSheet1");
    EXPECT_EQ(Form1->FindPageControl("PageControl2").ActivePage().Name(), "TabSheet4");
    EXPECT_EQ(Form1->FindPageControl("PageControl3").ActivePage().Name(), "TabSheet9");
}

TEST_F(MainWindowTest, DesignedEnabledStatesAndTabOrder) {
    EXPECT_FALSE(Form1->FindLabel("Label119").Enabled());
    EXPECT_FALSE(Form1->FindLabel("Label112").Enabled());
    EXPECT_FALSE(Form1->FindPanel("Panel25").Enabled());
    EXPECT_FALSE(Form1->FindButton("Button3").Enabled());
    EXPECT_TRUE(Form1->FindButton("Button1").Enabled());
    EXPECT_TRUE(Form1->FindButton("Button2").Enabled());
    EXPECT_TRUE(Form1->FindImage("Image1").Enabled());
    for (const char* label : {"Label122", "Label123", "Label124", "Label125", "Label196", "Label120", "Label121",
                              "Label132", "Label156", "Label116", "Label117"}) {
        EXPECT_TRUE(Form1->FindLabel(label).Enabled()) << label;
        EXPECT_EQ(Form1->FindLabel(label).FontColor(), kWindowText) << label;
    }
    EXPECT_EQ(Form1->TabOrder(), (std::vector<std::string>{"Button1", "Button2", "Button3"}));
}

TEST_F(MainWindowTest, MonitorPictureIsA32By32BlueScreen) {
    const PixelImage picture = Form1->FindImage("Image1").Picture();
    ASSERT_EQ(picture.Width(), 32);
    ASSERT_EQ(picture.Height(), 32);
    const Color centre = picture.At(16, 12);
    EXPECT_GT(centre.blue, 150);
    EXPECT_LT(centre.red, 60);
}

struct SeriesDesign {
    const char* name;
    const char* chart;
    const char* title;
    Color color;
    bool marks;
    int arrow_length;
};

const SeriesDesign kSeries[] = {
    {"Series1", "Chart1", "Current", kRed, true, 20},
    {"Series2", "Chart1", "P4 (512 Kb cache)", Color{0, 128, 255}, false, 20},
    {"Series3", "Chart1", "Athlon XP (pm)", Color{255, 255, 0}, false, 20},
    {"Series4", "Chart2", "Current", kRed, true, 20},
    {"Series5", "Chart2", "P4 (512 kb cache)", Color{0, 128, 255}, false, 20},
    {"Series6", "Chart2", "Athlon XP (pm)", Color{255, 255, 128}, false, 20},
    {"Series7", "Chart3", "Current", kRed, true, 20},
    {"Series8", "Chart3", "P4 (512 Kb cache)", Color{0, 128, 255}, false, 20},
    {"Series9", "Chart4", "Current", kRed, true, 20},
    {"Series10", "Chart4", "Athlon XP (pm)", Color{255, 255, 0}, false, 20},
    {"Series11", "Chart5", "Current", kRed, true, 20},
    {"Series12", "Chart5", "P4 (512 Kb cache)", Color{0, 128, 255}, false, 20},
    {"Series13", "Chart6", "Current", kRed, true, 20},
    {"Series14", "Chart6", "P4 (512 Kb cache)", Color{0, 128, 255}, false, 20},
    {"Series15", "Chart7", "Current", kRed, true, 20},
    {"Series16", "Chart7", "P4 (512 Kb cache)", Color{0, 128, 255}, false, 20},
    {"Series17", "Chart8", "Current", kRed, true, 0},
    {"Series19", "Chart9", "Current", kRed, true, 20},
    {"Series18", "Chart10", "Current", kRed, true, 20},
    {"Series20", "Chart11", "Current", kRed, true, 20},
    {"Series21", "Chart12", "Current", kRed, true, 20},
    {"Series22", "Chart13", "Current", kRed, true, 20},
    {"Series23", "Chart14", "Current", kRed, true, 20},
};

TEST_F(MainWindowTest, SeriesBelongToTheirChartsInDesignOrder) {
    for (int chart_number = 1; chart_number <= 14; ++chart_number) {
        const std::string chart_name = "Chart" + std::to_string(chart_number);
        const Chart& chart = Form1->FindChart(chart_name);
        std::vector<std::string> expected;
        for (const SeriesDesign& s : kSeries) {
            if (chart_name == s.chart) {
                expected.push_back(s.name);
            }
        }
        std::vector<std::string> actual;
        for (int i = 0; i < chart.SeriesCount(); ++i) {
            actual.push_back(chart.SeriesAt(i).Name());
        }
        EXPECT_EQ(actual, expected) << chart_name;
    }
    for (const SeriesDesign& d : kSeries) {
        SCOPED_TRACE(d.name);
        const Series& series = Form1->FindSeries(d.name);
        EXPECT_EQ(series.OwnerChart().Name(), d.chart);
        EXPECT_EQ(series.Title(), d.title);
        EXPECT_EQ(series.SeriesColor(), d.color);
        EXPECT_EQ(series.MarksVisible(), d.marks);
        if (d.marks) {
            EXPECT_EQ(series.MarksArrowLength(), d.arrow_length);
        }
        EXPECT_EQ(series.Count(), 0);
    }
}

struct ChartDesign {
    const char* name;
    const char* title;
    std::vector<std::string> foot;
};

TEST_F(MainWindowTest, ChartsShareTheDesignedLook) {
    const std::string latency = "latency, lower is better";
    const std::string throughput = "Millions calculations pr second";
    const ChartDesign charts[] = {
        {"Chart1", "MMX", {latency}},
        {"Chart2", "FPU", {latency}},
        {"Chart3", "SSE 64-bit Single-precision fpu", {latency}},
        {"Chart4", "3DNOW-Single-precision fpu", {latency}},
        {"Chart5", "SSE2 128-bit Integer", {latency}},
        {"Chart6", "SSE2 64-bit Integer", {latency}},
        {"Chart7", "SSE2 64-bit Double-precision fpu", {latency}},
        {"Chart8", "MMX", {throughput}},
        {"Chart9", "FPU", {throughput}},
        {"Chart10", "SSE 64-bit Single-precision fpu", {throughput}},
        {"Chart11", "SSE2 64-bit Integer", {throughput, ""}},
        {"Chart12", "SSE2 128-bit Integer", {throughput}},
        {"Chart13", "SSE2 64-bit Double-precision fpu", {throughput}},
        {"Chart14", "3DNOW-Single-precision fpu", {throughput}},
    };
    for (const ChartDesign& d : charts) {
        SCOPED_TRACE(d.name);
        const Chart& chart = Form1->FindChart(d.name);
        EXPECT_EQ(chart.Title().lines, std::vector<std::string>{d.title});
        EXPECT_EQ(chart.Title().alignment, Alignment::Left);
        EXPECT_EQ(chart.Title().font, (Font{"Arial", 10, false, false, kBlue}));
        EXPECT_EQ(chart.Foot().lines, d.foot);
        EXPECT_EQ(chart.Foot().alignment, Alignment::Right);
        EXPECT_TRUE(chart.Gradient().visible);
        EXPECT_EQ(chart.Gradient().direction, GradientDirection::LeftRight);
        EXPECT_EQ(chart.Gradient().end, kSilver);
        EXPECT_TRUE(chart.BackWallClear());
        EXPECT_TRUE(chart.LegendVisible());
        const bool throughput_chart = d.foot.front() == throughput;
        EXPECT_EQ(chart.GetLegendStyle(), throughput_chart ? LegendStyle::Series : LegendStyle::Automatic);
    }
}

TEST_F(MainWindowTest, ValuePanelsStartEmptyAndAreSunken) {
    for (int i = 9; i <= 40; ++i) {
        const std::string name = "Panel" + std::to_string(i);
        const Control* control = Form1->FindComponent(name);
        if (control == nullptr) {
            continue;  // Panel27 .. Panel31 are not part of the design
        }
        const Panel& panel = static_cast<const Panel&>(*control);
        EXPECT_EQ(panel.Caption(), "") << name;
        EXPECT_EQ(panel.BevelOuter(), Bevel::Lowered) << name;
        EXPECT_EQ(panel.BevelInner(), Bevel::None) << name;
    }
    const Panel& group = Form1->FindPanel("Panel8");
    EXPECT_EQ(group.BevelOuter(), Bevel::None);
    EXPECT_EQ(group.BevelInner(), Bevel::Lowered);
}

}  // namespace
}  // namespace quintrel
