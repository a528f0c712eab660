#include "ui/chart_filling.h"

#include <string>
#include <vector>

#include "toolkit/chart.h"
#include "toolkit/form.h"

namespace quintrel {

void AppendRows(const Form& charts, std::span<const ChartRow> rows) {
    // Every series is looked up first, so that a missing one leaves all
    // charts as they were.
    std::vector<Series*> targets;
    targets.reserve(rows.size());
    for (const ChartRow& row : rows) {
        targets.push_back(&charts.FindSeries(row.series));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        targets[i]->Add(rows[i].value, std::string(rows[i].label), kSeriesColor);
    }
}

}  // namespace quintrel
