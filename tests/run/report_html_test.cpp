// The report page shows how this run's samples went: the processor it kept
// to, the samples left out, each figure's spread, the two-speed notes and
// the kernels without a figure.
#include <gtest/gtest.h>

#include <string>

#include "run/report_html.h"
#include "run/run_record.h"

namespace quintrel {
namespace {

TEST(ReportPage, ShowsTheSpreadNotesAndMeasurementWarnings) {
    KernelFiguresTable figures;
    figures.source = CycleSource::Calibrated;
    figures.core_mhz = 3500;
    figures.tsc_mhz = 2000;
    figures.runs = 1;
    figures.logical_processor = 1;
    figures.core_type = "performance";
    KernelFigures& sqrtss = figures[KernelId::SseSqrtss];
    sqrtss = KernelFigures{true, 1000, 2830, 2.83, 4.97, 4.97, 4.97};
    sqrtss.spread_low = 4.96;
    sqrtss.spread_high = 5.04;
    sqrtss.samples = 500;
    sqrtss.left_out = 12;
    sqrtss.note = "two speeds: 4.97 and 11.9 cycles; the slower one after an interruption";
    figures[KernelId::Sse2Sqrtsd].samples = 500;
    figures[KernelId::Sse2Sqrtsd].left_out = 500;
    figures[KernelId::Sse2Sqrtsd].fault = "all 500 samples were disturbed";
    SharedReport report;
    report.run = RecordOfRun(figures, 2'000'000'000, RunProcessor{"GenuineIntel"}, "quintrel-cli", "0.17",
                             "2026-12-13T01:00:00Z");
    const std::string html = SharedReportHtml(report);
    for (const char* expected : {
             "<tr><th>Logical processor</th><td>1 (performance core)</td></tr>",
             "<tr><th>Samples left out</th><td>512 of 1000</td></tr>",
             "<td>5.0 <small>&plusmn;0.07</small></td>",
             "<li>SQRTSS: two speeds: 4.97 and 11.9 cycles; the slower one after an interruption</li>",
             "<li>Sse2Sqrtsd has no figure: all 500 samples were disturbed.</li>",
         }) {
        EXPECT_NE(html.find(expected), std::string::npos) << expected;
    }
}

}  // namespace
}  // namespace quintrel
