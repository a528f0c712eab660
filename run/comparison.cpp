#include "run/comparison.h"

namespace quintrel {

std::string_view CellStatusText(CellStatus status) {
    switch (status) {
        case CellStatus::Measured: return "measured";
        case CellStatus::NotRun: return "not run";
        case CellStatus::Missing: return "missing";
        case CellStatus::Mismatch: return "mismatch";
    }
    return "missing";
}

ComparisonCell CellOf(const RunRecord& run, KernelId kernel) {
    ComparisonCell cell;
    const KernelEntry* entry = FindKernel(kernel);
    if (entry == nullptr || entry->run == nullptr) {
        // "DIV 24bit": a bar position without a kernel.
        cell.status = CellStatus::NotRun;
        return cell;
    }
    const KernelRecord* record = run.Find(entry->name);
    if (record == nullptr) {
        cell.status = CellStatus::Missing;
        return cell;
    }
    if ((!record->label.empty() && record->label != entry->row) ||
        (!record->family.empty() && record->family != FamilyName(entry->family))) {
        cell.status = CellStatus::Mismatch;
        return cell;
    }
    if (!record->ran) {
        cell.status = CellStatus::NotRun;
        return cell;
    }
    cell.status = CellStatus::Measured;
    cell.cycles = record->cycles ? record->cycles : record->ticks;
    cell.cycles_min = record->cycles_min;
    cell.cycles_max = record->cycles_max;
    return cell;
}

Comparison CompareRuns(const std::vector<const RunRecord*>& runs) {
    Comparison comparison;
    for (const LatencyTable& table : LatencyTables()) {
        ComparisonTable out;
        out.chart = table.chart;
        out.title = table.title;
        for (const SeriesName& series : table.ReferenceSeries()) out.reference_series.push_back(series);
        for (const LatencyTableRow& row : table.rows) {
            ComparisonRow line;
            line.label = row.label;
            line.kernel = row.kernel;
            line.references.assign(row.references.begin(), row.references.begin() + table.reference_count);
            for (const RunRecord* run : runs) line.cells.push_back(CellOf(*run, row.kernel));
            if (!line.cells.empty()) {
                const ComparisonCell& first = line.cells.front();
                for (ComparisonCell& cell : line.cells) {
                    if (first.cycles && *first.cycles > 0 && cell.cycles) cell.ratio = *cell.cycles / *first.cycles;
                }
            }
            out.rows.push_back(std::move(line));
        }
        comparison.tables.push_back(std::move(out));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        for (const KernelRecord& kernel : runs[i]->kernels) {
            if (FindKernel(kernel.kernel) == nullptr) {
                comparison.unknown_kernels.push_back("run " + std::to_string(i + 1) + ": " + kernel.kernel);
            }
        }
    }
    return comparison;
}

}  // namespace quintrel

namespace quintrel {

std::optional<std::int64_t> RunThroughput(const RunRecord& run, KernelId kernel) {
    const KernelRecord* record = run.Find(kernel);
    if (record == nullptr || !record->ran || !record->ticks || *record->ticks <= 0) return std::nullopt;
    double per_second = 0;
    if (run.clock.tsc_per_second && *run.clock.tsc_per_second > 0) {
        per_second = static_cast<double>(*run.clock.tsc_per_second);
    } else if (run.clock.tsc_mhz) {
        per_second = *run.clock.tsc_mhz * 1e6;
    } else {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(per_second / *record->ticks / 1e6);
}

}  // namespace quintrel
