#include "ui/unit1.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

#include "ui/chart_design.h"
#include "ui/chart_filling.h"
#include "ui/processor_page_view.h"
#include "cpuinfo/processor_page_schema.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "text/ansi_text.h"

// The build label names the minor number of the project's version: "Build 17"
// for 0.17.
#ifndef QUINTREL_BUILD_LABEL
#define QUINTREL_BUILD_LABEL "Build 17"
#endif

namespace quintrel {

TForm1* Form1 = nullptr;

namespace {

constexpr int kValueHeight = 17;

// A sunken box whose caption is the value.
Panel& AddValuePanel(Container& parent, const std::string& name, int left, int top, int width) {
    Panel& panel = parent.AddPanel(name, Bounds{left, top, width, kValueHeight});
    panel.SetBevels(Bevel::Lowered, Bevel::None);
    return panel;
}

Panel& AddSunkenGroup(Container& parent, const std::string& name, Bounds bounds) {
    Panel& panel = parent.AddPanel(name, bounds);
    panel.SetBevels(Bevel::Lowered, Bevel::None);
    return panel;
}

// A label at its designed place; the height is the 8 point line height.
Label& AddText(Container& parent, const std::string& name, int left, int top, const std::string& caption) {
    return parent.AddLabel(name, Bounds{left, top, 0, 13}, caption);
}

}  // namespace

PixelImage MonitorPicture() {
    const Color background{212, 208, 200};
    const Color outline{64, 64, 64};
    const Color casing{196, 196, 196};
    const Color screen{0, 72, 216};
    const Color glare{96, 152, 255};
    PixelImage picture(32, 32, background);
    // Casing with a dark outline.
    picture.FillRect(2, 2, 28, 22, outline);
    picture.FillRect(3, 3, 26, 20, casing);
    // The screen, a highlight along its top-left edge.
    picture.FillRect(5, 5, 22, 15, outline);
    picture.FillRect(6, 6, 20, 13, screen);
    picture.FillRect(7, 7, 8, 1, glare);
    picture.FillRect(7, 7, 1, 5, glare);
    // Power light.
    picture.FillRect(25, 21, 2, 1, Color{0, 200, 0});
    // Neck and foot.
    picture.FillRect(13, 24, 6, 3, Color{150, 150, 150});
    picture.FillRect(8, 27, 16, 3, outline);
    picture.FillRect(9, 28, 14, 1, casing);
    return picture;
}

TForm1::TForm1() : Form("Form1") {
    SetCaption("Quintrel");
    SetOuterSize(604, 647);
    SetPlacement(Placement::ScreenCenter);
    SetFrameButtons(FrameButtons::Standard);
    ScreenCapture1.SetJPeg(true);

    PageControl& pages = AddPageControl("PageControl1", Bounds{0, 0, 585, 585});
    pages.AddPage("TabSheet1", "Inst. Latency");
    pages.AddPage("TabSheet2", "Inst pr sec");
    pages.AddPage("TabSheet10", "cpuid");
    BuildLatencyPage();
    BuildThroughputPage();
    BuildProcessorPage();
    BuildBottomRow();
    pages.SetActivePageIndex(0);
    BuildChartMenus();

    SetOnActivate([this] { FormActivate(); });
    SetOnFilesDropped([this](const std::vector<std::string>& paths) { AddReferenceRuns(paths); });
}

void TForm1::BuildLatencyPage() {
    PageControl& pages = FindTabSheet("TabSheet1").AddPageControl("PageControl2", Bounds{0, 4, 569, 553});
    TabSheet& mmx = pages.AddPage("TabSheet4", "MMX");
    TabSheet& fpu = pages.AddPage("TabSheet5", "FPU");
    TabSheet& sse = pages.AddPage("TabSheet6", "SSE fpu");
    TabSheet& sse2_integer = pages.AddPage("TabSheet7", "SSE2 Integer");
    TabSheet& sse2_fpu = pages.AddPage("TabSheet8", "SSE2 fpu");
    TabSheet& three_d_now = pages.AddPage("TabSheet3", "3DNOW");
    pages.SetActivePageIndex(0);

    const std::vector<std::string> foot{kLatencyFoot};
    const Font title = ChartTitleFont();
    AddCatalogueChart(mmx, "mmx_latency", Bounds{0, 0, 561, 529}, title, foot);
    AddCatalogueChart(fpu, "fpu_latency", Bounds{0, 0, 561, 521}, title, foot);
    AddCatalogueChart(sse, "sse_latency", Bounds{0, 0, 561, 529}, title, foot);
    AddCatalogueChart(sse2_integer, "sse2_64_integer_latency", Bounds{0, 0, 561, 201}, title, foot);
    AddCatalogueChart(sse2_integer, "sse2_128_integer_latency", Bounds{0, 200, 561, 329}, title, foot);
    AddCatalogueChart(sse2_fpu, "sse2_double_latency", Bounds{0, 0, 561, 529}, title, foot);
    AddCatalogueChart(three_d_now, "3dnow_latency", Bounds{0, 0, 561, 529}, title, foot);
}

void TForm1::BuildThroughputPage() {
    PageControl& pages = FindTabSheet("TabSheet2").AddPageControl("PageControl3", Bounds{0, 0, 561, 553});
    TabSheet& mmx = pages.AddPage("TabSheet9", "MMX");
    TabSheet& fpu = pages.AddPage("TabSheet11", "FPU");
    TabSheet& sse = pages.AddPage("TabSheet12", "SSE fpu");
    TabSheet& sse2_integer = pages.AddPage("TabSheet13", "SSE2 integer");
    TabSheet& sse2_fpu = pages.AddPage("TabSheet14", "SSE2 fpu");
    TabSheet& three_d_now = pages.AddPage("TabSheet15", "3DNOW");
    pages.SetActivePageIndex(0);

    const std::vector<std::string> foot{kThroughputFoot};
    const Font title = ChartTitleFont();
    AddCatalogueChart(mmx, "mmx_throughput", Bounds{0, 0, 553, 529}, title, foot, 0);
    AddCatalogueChart(fpu, "fpu_throughput", Bounds{0, 0, 553, 529}, title, foot);
    AddCatalogueChart(sse, "sse_throughput", Bounds{-8, -4, 561, 533}, title, foot);
    AddCatalogueChart(sse2_integer, "sse2_64_integer_throughput", Bounds{-8, 0, 561, 193}, title, {kThroughputFoot, ""});
    AddCatalogueChart(sse2_integer, "sse2_128_integer_throughput", Bounds{-8, 196, 561, 329}, title, foot);
    AddCatalogueChart(sse2_fpu, "sse2_double_throughput", Bounds{-8, -4, 561, 529}, title, foot);
    AddCatalogueChart(three_d_now, "3dnow_throughput", Bounds{-8, 4, 561, 529}, title, foot);
}

void TForm1::BuildProcessorPage() {
    TabSheet& page = FindTabSheet("TabSheet10");

    // Identification group.
    Panel& ident = page.AddPanel("Panel8", Bounds{8, 8, 281, 193});
    ident.SetBevels(Bevel::None, Bevel::Lowered);
    // Where each row sits; captions come from the page's row schema.
    auto caption = [](const char* label) { return std::string(RowLabelCaption(label)); };
    struct Row {
        const char* label;
        int left, top;
        const char* panel;
        int panel_left, panel_width;
    };
    const Row rows[] = {
        {"Label5", 8, 8, "Panel9", 80, 113},
        {"Label6", 8, 32, "Panel10", 80, 113},
        {"Label7", 8, 56, "Panel11", 80, 113},
        {"Label13", 8, 80, "Panel12", 80, 113},
        {"Label14", 8, 104, "Panel13", 80, 113},
        {"Label109", 8, 128, "Panel14", 80, 113},
        {"Label110", 208, 8, "Panel15", 240, 33},
        {"Label164", 208, 32, "Panel33", 240, 33},
        {"Label111", 208, 104, "Panel16", 240, 33},
        {"Label112", 208, 128, "Panel25", 240, 33},
    };
    for (const Row& row : rows) {
        AddText(ident, row.label, row.left, row.top, caption(row.label));
        AddValuePanel(ident, row.panel, row.panel_left, row.top, row.panel_width);
    }
    FindLabel("Label112").SetEnabled(false);
    FindPanel("Panel25").SetEnabled(false);

    // Signature grid: rows "[Standard]" and "[Extended]", columns family,
    // model, stepping.
    for (const auto& [label, left, top] : {std::tuple{"Label116", 216, 152}, std::tuple{"Label117", 216, 168},
                                           std::tuple{"Label113", 8, 160}, std::tuple{"Label114", 64, 160},
                                           std::tuple{"Label115", 112, 160}}) {
        AddText(ident, label, left, top, caption(label));
    }
    AddValuePanel(ident, "Panel17", 40, 152, 17);
    AddValuePanel(ident, "Panel18", 96, 152, 17);
    AddValuePanel(ident, "Panel19", 160, 152, 49);
    AddValuePanel(ident, "Panel20", 40, 168, 17);
    AddValuePanel(ident, "Panel21", 96, 168, 17);
    AddValuePanel(ident, "Panel22", 160, 168, 49);

    // Brand text.
    AddSunkenGroup(page, "Panel23", Bounds{8, 208, 281, 17});

    // Clock.
    Panel& speed = AddSunkenGroup(page, "Panel24", Bounds{8, 232, 281, 33});
    AddText(speed, "Label118", 8, 8, caption("Label118"));
    AddValuePanel(speed, "Panel26", 96, 8, 177);

    // Caches and the instruction-set marks.
    Panel& caches = AddSunkenGroup(page, "Panel32", Bounds{8, 272, 281, 153});
    // The cache rows in page order, 24 pixels apart.
    int cache_top = 8;
    for (const char* panel : {"Panel34", "Panel35", "Panel36", "Panel37", "Panel38", "Panel39"}) {
        const PageRowSchema& row = *FindPageRow(panel);
        AddText(caches, std::string(row.caption_name), 8, cache_top, std::string(row.caption));
        AddValuePanel(caches, panel, 96, cache_top, 73);
        AddText(caches, std::string(row.unit_name), 168, cache_top, std::string(row.unit));
        cache_top += 24;
    }
    struct Mark {
        const char* label;
        const char* caption;
        int top;
    };
    const Mark marks[] = {
        {"Label122", "MMX", 8},  {"Label123", "MMX+", 24},    {"Label124", "SSE", 48},    {"Label125", "SSE2", 64},
        {"Label196", "SSE3", 80}, {"Label120", "3DNow:", 104}, {"Label121", "3DNow+", 120},
    };
    for (const Mark& mark : marks) {
        AddText(caches, mark.label, 224, mark.top, mark.caption);
    }

    // Operating system line.
    Panel& system = AddSunkenGroup(page, "Panel40", Bounds{8, 456, 281, 25});
    // A long system name is drawn smaller rather than cut off by the group.
    AddText(system, "Label192", kVersionLineLeft, 2, "Label192").SetMaxWidth(281 - 4);
}

void TForm1::BuildBottomRow() {
    Label& build = AddLabel("Label119", Bounds{8, 592, 38, 13}, QUINTREL_BUILD_LABEL);
    build.SetEnabled(false);

    // What the monitor picture and the report wrote, and where, for a while.
    AddLabel("StatusFiles", Bounds{52, 586, 0, 13}, "").SetMaxWidth(232);
    AddLabel("StatusFolder", Bounds{52, 600, 0, 13}, "").SetMaxWidth(232);
    // Why the last run's figures may be too high; empty after a clean run.
    // It gives way to the note of the files written while that is shown.
    AddLabel(kRunWarningLabel, Bounds{52, 592, 0, 13}, "").SetMaxWidth(232);

    Image& picture = AddImage("Image1", Bounds{288, 584, 33, 33});
    picture.SetPicture(MonitorPicture());
    picture.SetOnClick([this] { Image1Click(); });

    PushButton& report = AddButton("Button3", Bounds{328, 586, 91, 25}, "make html report");
    report.SetEnabled(false);
    report.SetOnClick([this] { Button3Click(); });

    PushButton& start = AddButton("Button1", Bounds{424, 586, 75, 25}, "start");
    start.SetOnClick([this] { Button1Click(); });

    PushButton& exit = AddButton("Button2", Bounds{504, 586, 75, 25}, "exit");
    exit.SetOnClick([this] { Button2Click(); });

    SetTabOrder({&start, &exit, &report});
}

void TForm1::ShowFilesWritten(const std::string& files) {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    Label& warning = FindLabel(kRunWarningLabel);
    warning.SetVisible(false);
    FindLabel("StatusFiles").ShowCaptionFor("Saved " + files, kStatusMilliseconds,
                                            [&warning] { warning.SetVisible(true); });
    FindLabel("StatusFolder")
        .ShowCaptionFor(error ? std::string() : "in " + Utf8ToWindows1252(folder), kStatusMilliseconds);
}

void TForm1::Button2Click() {
    // The message loop ends as soon as this handler returns; the program's
    // finishing steps (among them the wait cursor's) run on the way out.
    Application::Quit(0);
}

}  // namespace quintrel
