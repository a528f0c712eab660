// The shared report page: its bars in the windows' colours and the run's
// one list of warnings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "charts/chart_catalogue.h"
#include "report/report_html.h"
#include "run/run_record.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

RunRecord FpuOnlyRun() {
    RunOutcome outcome;
    outcome.state.Figures.runs = 1;
    outcome.state.TscPerSecond = 2'000'000'000;
    outcome.state.Figures.tsc_mhz = 2000;
    outcome.state.Figures.core_mhz = 2000;
    outcome.state.Figures.busy = true;
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.family == KernelFamily::Fpu) outcome.state.Figures[entry.id] = test::RanKernel(10, 50, 5, 5, 5, 5);
    }
    outcome.program = "quintrel-cli";
    outcome.program_version = "0.17";
    outcome.date = "2026-12-12T20:15:03Z";
    return RecordOfRun(outcome);
}

std::string Fill(Color color) {
    char text[32];
    std::snprintf(text, sizeof text, "fill=\"#%02x%02x%02x\"", color.red, color.green, color.blue);
    return text;
}

// The section of the page from the heading of a latency table to the next.
std::string Section(const std::string& html, const std::string& title) {
    const std::size_t start = html.find("<h3>" + title + "</h3>");
    if (start == std::string::npos) return {};
    return html.substr(start, html.find("<h3>", start + 1) - start);
}

TEST(ReportPage, BarsAreDrawnInTheCatalogueColours) {
    const std::string html = SharedReportHtml(SharedReport{nullptr, FpuOnlyRun(), {}});
    const struct {
        const char* title;
        const char* chart;
    } charts[] = {{"MMX", "mmx_latency"}, {"FPU", "fpu_latency"}, {"3DNOW-Single-precision fpu", "3dnow_latency"}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.chart);
        const std::string section = Section(html, c.title);
        ASSERT_FALSE(section.empty());
        for (const SeriesLook& look : CatalogueChart(c.chart).series) {
            // The MMX and 3DNow! kernels did not run: no "Current" bars there.
            if (look.key.ends_with(".current") && std::string_view(c.chart) != "fpu_latency") continue;
            EXPECT_NE(section.find(Fill(look.color)), std::string::npos) << look.key;
        }
    }
    // The FPU chart's Athlon bars are the window's lighter yellow.
    EXPECT_EQ(Section(html, "FPU").find(Fill(kYellow)), std::string::npos);
}

TEST(ReportPage, ListsTheRunsWarnings) {
    const RunRecord run = FpuOnlyRun();
    const std::string html = SharedReportHtml(SharedReport{nullptr, run, {}});
    std::string list;
    for (const std::string& warning : RunWarningTexts(run)) list += "<li>" + warning + "</li>\n";
    EXPECT_NE(html.find("<ul class=warnings>\n" + list + "</ul>"), std::string::npos) << html;
}

}  // namespace
}  // namespace quintrel
