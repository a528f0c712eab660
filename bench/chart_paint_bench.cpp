// Time to lay out and paint a chart as the windows show it: 561 × 529
// pixels, "Current" with value marks beside one reference series, with 8,
// 32 and 160 rows. Prints the median of each over a number of paints
// (default 200, or the first argument) on the offscreen platform.
//
//   quintrel_chart_paint_bench [paints]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/form.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quintrel;
    const int paints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application application;
    for (const int rows : {8, 32, 160}) {
        Form form("BenchForm");
        Chart& chart = form.AddChart("Chart3", Bounds{0, 0, 561, 529});
        chart.SetTitle(ChartText{{"SSE"}, Alignment::Left, Font{"Arial", 10, false, false, kBlue}});
        chart.SetFoot(ChartText{{"latency, lower is better"}, Alignment::Right, Chart::DefaultFootFont()});
        Series& current = chart.AddSeries("Series7", "Current", kRed);
        current.SetMarksVisible(true);
        Series& reference = chart.AddSeries("Series8", "P4 (512 Kb cache)", kSkyBlue);
        for (int i = 0; i < rows; ++i) {
            current.Add(4 + i % 7 * 0.25, "MULPS");
            reference.Add(6, "");
        }
        chart.Grab();  // fonts and caches warm
        std::vector<double> milliseconds;
        for (int n = 0; n < paints; ++n) {
            const auto start = Clock::now();
            chart.Grab();
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::printf("%3d rows: layout and paint %.3f ms (median of %d)\n", rows, Median(milliseconds), paints);
    }
    return 0;
}
