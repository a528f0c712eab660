#include "ui/reference_runs.h"

#include <algorithm>

#include "run/comparison.h"
#include "run/result_tables.h"
#include "toolkit/chart.h"
#include "toolkit/form.h"
#include "ui/chart_design.h"

namespace quintrel {
namespace {

Color ColorOf(std::size_t index) {
    const RunColor c = kAddedRunColors[index % kMaxAddedRuns];
    return Color{c.r, c.g, c.b};
}

// Takes the added series off a chart, from the last possible one down.
void RemoveAdded(Chart& chart) {
    for (std::size_t i = kMaxAddedRuns; i-- > 0;) chart.RemoveSeries(ReferenceRunSeriesName(chart.Name(), i));
}

// Sets of rows the chart's own series hold: one per run made (a "Current"
// series of a family that did not run holds none, its references do).
int SetsOf(const Chart& chart, std::size_t rows) {
    int most = 0;
    for (int i = 0; i < chart.SeriesCount(); ++i) most = std::max(most, chart.SeriesAt(i).Count());
    return rows == 0 ? 1 : std::max(1, most / static_cast<int>(rows));
}

}  // namespace

std::string ReferenceRunSeriesName(std::string_view chart, std::size_t index) {
    return std::string(chart) + "Run" + std::to_string(index + 1);
}

std::vector<std::string> ReferenceRuns::AddFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> left_out;
    for (const std::string& path : paths) {
        if (runs_.size() >= kMaxAddedRuns) {
            left_out.push_back(path + ": not added: the charts hold at most " + std::to_string(kMaxAddedRuns) +
                               " reference runs (\"Remove reference runs\" makes room)");
            continue;
        }
        try {
            runs_.push_back(LoadRunFile(path));
        } catch (const RunFileError& error) {
            left_out.push_back(error.what());
        }
    }
    return left_out;
}

void ReferenceRuns::Show(const Form& main_window) const {
    for (const LatencyTable& table : LatencyTables()) {
        Chart& chart = main_window.FindChart(ChartComponent(table.chart));
        RemoveAdded(chart);
        const int sets = SetsOf(chart, table.rows.size());
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            Series& series = AddBarSeries(chart, ReferenceRunSeriesName(chart.Name(), i), RunTitle(runs_[i]),
                                          ColorOf(i), false);
            for (int set = 0; set < sets; ++set) {
                for (const LatencyTableRow& row : table.rows) {
                    const ComparisonCell cell = CellOf(runs_[i], row.kernel);
                    series.Add(set + 1 == sets ? cell.cycles.value_or(kNoValue) : kNoValue, std::string(row.label));
                }
            }
        }
    }
    for (const ThroughputTable& table : ThroughputTables()) {
        Chart& chart = main_window.FindChart(ChartComponent(table.chart));
        RemoveAdded(chart);
        const int sets = SetsOf(chart, table.rows.size());
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            Series& series = AddBarSeries(chart, ReferenceRunSeriesName(chart.Name(), i), RunTitle(runs_[i]),
                                          ColorOf(i), false);
            for (int set = 0; set < sets; ++set) {
                for (const ThroughputTableRow& row : table.rows) {
                    const std::optional<std::int64_t> value = RunThroughput(runs_[i], row.kernel);
                    series.Add(value && set + 1 == sets ? static_cast<double>(*value) : kNoValue,
                               std::string(row.label));
                }
            }
        }
    }
}

}  // namespace quintrel
