/*
 * Turns a list of run records, one per column, into comparison tables, as text for a terminal and
 * as a JSON value for scripts. CompareText and CompareJson both hand the columns to CompareRuns
 * through CompareColumns, in their given order, so column 1 is the base that every ratio refers
 * to. The text names each column with its mark, source and a one-line description, then prints
 * each latency table with one row per label and one cell per column, and ends with the kernels
 * left out. The JSON carries the same tables with the raw figures, the spread, the ratio and the
 * reference figures of each row.
 */
#include "cli/compare_output.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "cli/text.h"

namespace quintrel {
namespace {

using json = nlohmann::ordered_json;

// An absent figure becomes JSON null rather than a missing key, so every cell and run object has
// the same keys.
json Nullable(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }
json Nullable(const std::optional<std::int32_t>& value) { return value ? json(*value) : json(nullptr); }

// The runs are passed in column order; that order decides which run is column 1.
Comparison CompareColumns(const std::vector<CompareColumn>& columns) {
    std::vector<const RunRecord*> runs;
    for (const CompareColumn& column : columns) runs.push_back(&column.run);
    return CompareRuns(runs);
}

// "[2]" for the second column. Appended piece by piece, as every text here
// that starts with a short literal: "[" + std::string inserts at the front,
// which GCC 12 at -O2 warns about (-Wrestrict) for no fault.
std::string ColumnMark(std::size_t index) {
    std::string mark(1, '[');
    mark += std::to_string(index + 1);
    mark += ']';
    return mark;
}

// A figure as the table shows it: one decimal.
std::string Shown(double cycles) { return Fixed(cycles, 1); }

// The value of a shown figure, so that a ratio is that of the two figures
// the reader sees beside each other ("6.0 (6.00)" beside "1.0", never
// "6.0 (6.04)" because the first was 0.996).
double ValueShown(const std::string& text) {
    // from_chars stops at the first character that is not part of the number and leaves value
    // untouched when nothing parses, so a text that is not a figure gives 0.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A cell that was not measured shows only its status text. A later column gets a ratio only when
// the comparison found one and column 1 has cycles, worked from the shown figures: 0.996 shows as
// "1.0" and 6.04 as "6.0", so the cell reads "6.0 (6.00)". When column 1 shows "0.0" (0.04, say),
// no ratio is added, which avoids a division by zero.
std::string Cell(const ComparisonCell& cell, const ComparisonCell& first_cell, bool first) {
    if (cell.status != CellStatus::Measured) return std::string(CellStatusText(cell.status));
    const std::string shown = Shown(*cell.cycles);
    std::string text = shown;
    if (!first && cell.ratio && first_cell.cycles) {
        const double first_shown = ValueShown(Shown(*first_cell.cycles));
        if (first_shown > 0) text += " (" + Fixed(ValueShown(shown) / first_shown, 2) + ")";
    }
    return text;
}

// The title is limited to 48 and the date to its first 10 characters; the core clock shows without
// decimals, and "median of N runs" appears only when the record holds more than one run.
std::string Describe(const RunRecord& run) {
    std::string text = DisplayText(RunTitle(run, 48));
    if (!run.processor.signature.empty()) text += " [" + DisplayText(run.processor.signature) + "]";
    text += ", " + DisplayText(run.date.substr(0, 10));
    text += ", cycles: " + DisplayText(run.clock.cycle_source);
    if (run.clock.core_mhz) text += ", core " + Fixed(*run.clock.core_mhz, 0) + " MHz";
    if (run.runs > 1) text += ", median of " + std::to_string(run.runs) + " runs";
    return text;
}

}  // namespace

std::string CompareText(const std::vector<CompareColumn>& columns) {
    const Comparison comparison = CompareColumns(columns);
    std::string text = "Runs compared (in brackets: the figure divided by column 1's)\n";
    {
        // Left-aligned columns: number, source, what the run is.
        std::size_t width = 0;
        // The widest source sets the padding, so that every description starts in the same column.
        for (const CompareColumn& column : columns) width = std::max(width, DisplayWidth(DisplayText(column.source)));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            text += "  ";  // appended apart, as ColumnMark's pieces
            text += ColumnMark(i) + "  " + PadRight(DisplayText(columns[i].source), width) + "  " +
                    Describe(columns[i].run) + "\n";
        }
    }
    text += "\nLatency: core cycles per loop iteration\n";
    for (const ComparisonTable& table : comparison.tables) {
        text += '\n';
        text += DisplayText(table.title) + "\n";
        std::vector<std::vector<std::string>> cells;
        // The heading row has an empty corner above the labels, then one mark per column.
        std::vector<std::string> heading{""};
        for (std::size_t i = 0; i < columns.size(); ++i) heading.push_back(ColumnMark(i));
        cells.push_back(std::move(heading));
        for (const ComparisonRow& row : table.rows) {
            std::vector<std::string> line{DisplayText(row.label)};
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                // The first cell of each row is the base its ratios are taken against; it is
                // passed to every cell, and only column 1 is told it is first.
                line.push_back(Cell(row.cells[i], row.cells.front(), i == 0));
            }
            cells.push_back(std::move(line));
        }
        text += TextTable(cells);
    }
    // Each unknown kernel is followed by ";" and the last ";" is then replaced with a newline: "
    // A; B;" becomes " A; B" and a line end.
    if (!comparison.unknown_kernels.empty()) {
        text += "\nKernels this program does not know (left out):";
        for (const std::string& kernel : comparison.unknown_kernels) {
            text += ' ';
            text += DisplayText(kernel) + ";";
        }
        text.back() = '\n';
    }
    return text;
}

json CompareJson(const std::vector<CompareColumn>& columns) {
    const Comparison comparison = CompareColumns(columns);
    json runs = json::array();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const RunRecord& run = columns[i].run;
        // "column" counts from 1 to match the text's marks; "file" is null for a column that did
        // not come from a file.
        runs.push_back(json{
            {"column", i + 1},
            {"file", columns[i].file ? json(JsonText(columns[i].source)) : json(nullptr)},
            {"title", JsonText(RunTitle(run, 48))},
            {"processor", json{{"vendor", JsonText(run.processor.vendor)},
                               {"signature", JsonText(run.processor.signature)},
                               {"brand", JsonText(run.processor.brand)},
                               {"name", JsonText(run.processor.name)},
                               {"codename", JsonText(run.processor.codename)},
                               {"microarchitecture", JsonText(run.processor.microarchitecture)},
                               {"hypervisor", JsonText(run.processor.hypervisor)}}},
            {"date", JsonText(run.date)},
            {"program", JsonText(run.program)},
            {"program_version", JsonText(run.program_version)},
            {"cycle_source", JsonText(run.clock.cycle_source)},
            {"core_mhz", Nullable(run.clock.core_mhz)},
            {"tsc_mhz", Nullable(run.clock.tsc_mhz)},
            {"runs", run.runs},
        });
    }
    json latency = json::array();
    for (const ComparisonTable& table : comparison.tables) {
        json rows = json::array();
        for (const ComparisonRow& row : table.rows) {
            json cells = json::array();
            for (const ComparisonCell& cell : row.cells) {
                cells.push_back(json{{"status", CellStatusText(cell.status)},
                                     {"cycles", Nullable(cell.cycles)},
                                     {"cycles_min", Nullable(cell.cycles_min)},
                                     {"cycles_max", Nullable(cell.cycles_max)},
                                     {"ratio", Nullable(cell.ratio)}});
            }
            json references = json::array();
            for (std::size_t i = 0; i < row.references.size(); ++i) {
                // The i-th reference of a row is named by the table's i-th reference series, so
                // the two lists must line up.
                references.push_back(json{{"series", JsonText(table.reference_series[i].title)},
                                          {"label", JsonText(row.references[i].label)},
                                          {"cycles", Nullable(row.references[i].cycles)}});
            }
            const KernelEntry* entry = FindKernel(row.kernel);
            // A kernel that FindKernel does not know gets an empty name.
            rows.push_back(json{{"label", JsonText(row.label)},
                                {"kernel", entry != nullptr ? std::string(entry->name) : std::string()},
                                {"cells", std::move(cells)},
                                {"references", std::move(references)}});
        }
        latency.push_back(json{{"chart", table.chart}, {"title", JsonText(table.title)}, {"rows", std::move(rows)}});
    }
    json unknown = json::array();
    for (const std::string& kernel : comparison.unknown_kernels) unknown.push_back(JsonText(kernel));
    return json{{"runs", std::move(runs)}, {"latency", std::move(latency)}, {"unknown_kernels", std::move(unknown)}};
}

}  // namespace quintrel
