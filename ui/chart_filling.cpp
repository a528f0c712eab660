#include "ui/chart_filling.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/chart.h"
#include "toolkit/form.h"
#include "ui/chart_design.h"

namespace quintrel {

void AppendRows(const Form& charts, std::span<const ChartRow> rows) {
    // Every series is looked up first, so that a missing one leaves all
    // charts as they were.
    std::vector<Series*> targets;
    targets.reserve(rows.size());
    for (const ChartRow& row : rows) {
        targets.push_back(&charts.FindSeries(std::string(SeriesComponent(row.series))));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        targets[i]->Add(rows[i].value, std::string(rows[i].label), kSeriesColor);
    }
}

namespace {

void SetNotRun(Chart& chart, bool not_run) {
    ChartText foot = chart.Foot();
    if (foot.lines.empty()) {
        foot.lines.emplace_back();
    }
    // The chart's own first line stays; the second says whether it ran. A
    // chart window's line saying that no run was made goes with the first run.
    if (foot.lines.size() > 1 && foot.lines[1] == kNoRunYetFoot) foot.lines.resize(1);
    foot.lines.resize(not_run ? 2 : std::max<std::size_t>(1, foot.lines.size()));
    if (not_run) {
        foot.lines[1] = kNotRunFoot;
    } else if (foot.lines.size() > 1 && (foot.lines[1] == kNotRunFoot || foot.lines[1] == kNoRunYetFoot)) {
        foot.lines[1].clear();
    }
    chart.SetFoot(foot);
}

}  // namespace

void MarkChartsNotRun(const Form& charts, const KernelFiguresTable& figures, const FamilyFlags& flags) {
    for (const LatencyTable& table : LatencyTables()) {
        SetNotRun(charts.FindChart(std::string(ChartComponent(table.chart))), !LatencyTableRan(table, figures));
    }
    for (const ThroughputTable& table : ThroughputTables()) {
        SetNotRun(charts.FindChart(std::string(ChartComponent(table.chart))), !flags.Has(table.family));
    }
}

void FillChartWindow(const Form& window, std::span<const ChartRow> rows, const KernelFiguresTable& figures) {
    std::vector<ChartRow> own;
    std::vector<std::pair<Chart*, bool>> ran;
    for (const LatencyTable& table : LatencyTables()) {
        const Control* chart = window.FindComponent(ChartComponent(table.chart));
        if (chart == nullptr || chart->Kind() != ComponentKind::Chart) continue;
        ran.emplace_back(&window.FindChart(ChartComponent(table.chart)), LatencyTableRan(table, figures));
        for (const ChartRow& row : rows) {
            bool of_table = row.series == table.current.name;
            for (const SeriesName& series : table.ReferenceSeries()) of_table = of_table || row.series == series.name;
            if (of_table) own.push_back(row);
        }
    }
    AppendRows(window, own);
    for (const auto& [chart, chart_ran] : ran) SetNotRun(*chart, !chart_ran);
}

}  // namespace quintrel
