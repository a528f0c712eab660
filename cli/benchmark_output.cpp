#include "cli/benchmark_output.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/text.h"
#include "measure/kernels.h"

namespace quintrel {
namespace {

using json = nlohmann::ordered_json;

KernelFamily FamilyOf(KernelId id) {
    const KernelEntry* entry = FindKernel(id);
    return entry != nullptr ? entry->family : KernelFamily::Fpu;
}

bool Ran(const RunOutcome& run, KernelId id) {
    return std::find(run.kernels_run.begin(), run.kernels_run.end(), id) != run.kernels_run.end();
}

std::string Utf8(std::string_view ansi) { return DisplayText(ansi); }

// A figure with a fixed number of decimals, "." as the separator.
// A figure of a kernel that ran, or null.
json FigureOrNull(bool ran, double value) { return ran ? json(value) : json(nullptr); }

// A reference figure, or null where none is published.
json ReferenceOrNull(const ReferenceCell& cell) { return cell.cycles ? json(*cell.cycles) : json(nullptr); }

}  // namespace

std::string BenchmarkText(const RunOutcome& run) {
    const KernelFiguresTable& figures = run.state.Figures;
    std::string text = "Core clock: " + Fixed(figures.core_mhz, 1) + " MHz; counter: " + Fixed(figures.tsc_mhz, 1) +
                       " MHz; cycles: " + std::string(CycleSourceName(figures.source)) + "\n";
    if (figures.runs > 1) {
        text += "Each figure is the median of " + std::to_string(figures.runs) +
                " runs; Spread: the smallest and largest cycle figure.\n";
    }
    for (const std::string& warning : RunWarningTexts(RecordOfRun(run))) {
        text += "Warning: " + warning + "\n";
    }
    if (figures.logical_processor >= 0) {
        text += "Logical processor: " + std::to_string(figures.logical_processor);
        if (!figures.core_type.empty()) text += " (" + figures.core_type + " core)";
        text += "; ";
    }
    text += "samples left out: " + std::to_string(figures.left_out) + " of " + std::to_string(figures.samples) + "\n";
    text += Utf8("\xB1: how far the middle 80 % of a kernel's undisturbed samples lay from its figure.") + "\n";
    text += "\nLatency: core cycles per loop iteration (Current) and counter ticks per iteration (Ticks)\n";
    text += "* the iterations do not depend on each other: throughput, not latency\n";
    for (const LatencyTableResult& table : LatencyTableResults(figures)) {
        // Appended piece by piece: a one-character literal + std::string
        // inserts at the front, which GCC 12 at -O2 warns about (-Wrestrict)
        // for no fault.
        text += '\n';
        text += Utf8(table.title);
        if (!table.ran && !table.rows.empty()) {
            const KernelFamily family = FamilyOf(table.rows.front().kernel);
            text += "  (not run on this processor: it has no " + std::string(FamilyName(family)) + ")";
        }
        text += "\n";
        std::vector<std::vector<std::string>> cells;
        std::vector<std::string> heading{"", Utf8(table.current.title), Utf8("\xB1"), "Ticks"};
        if (figures.runs > 1) heading.push_back("Spread");
        for (const SeriesName& series : table.reference_series) heading.push_back(Utf8(series.title));
        cells.push_back(std::move(heading));
        for (const LatencyResultRow& row : table.rows) {
            std::string label = Utf8(row.label);
            if (IndependentIterations(row.kernel)) label += " *";
            std::vector<std::string> line{label};
            if (row.figures.ran) {
                line.push_back(Fixed(row.figures.cycles, 1));
                line.push_back(Fixed(row.figures.Spread(), 2));
                line.push_back(Fixed(row.figures.ticks_per_iteration, 2));
                if (figures.runs > 1) {
                    line.push_back(Fixed(row.figures.cycles_min, 1) + "-" + Fixed(row.figures.cycles_max, 1));
                }
            } else {
                line.insert(line.end(), figures.runs > 1 ? 4 : 3, "-");
            }
            for (const ReferenceCell& reference : row.references) {
                // "-" where the processor's documentation gives no figure.
                std::string cell = reference.cycles ? std::to_string(*reference.cycles) : "-";
                if (reference.cycles && reference.label != row.label) cell += " (" + Utf8(reference.label) + ")";
                line.push_back(std::move(cell));
            }
            cells.push_back(std::move(line));
        }
        text += TextTable(cells);
        for (const LatencyResultRow& row : table.rows) {
            if (!row.figures.note.empty()) text += "  " + Utf8(row.label) + ": " + row.figures.note + "\n";
            if (!row.figures.fault.empty()) text += "  " + Utf8(row.label) + ": no figure: " + row.figures.fault + "\n";
        }
    }

    text += "\nThroughput: millions of iterations per second\n";
    text += "Counter ticks per second (TscPerSecond): " + std::to_string(run.state.TscPerSecond) + "\n";
    for (const ThroughputTableResult& table : ThroughputTableResults(run.state.TscPerSecond, run.state.Flags, figures)) {
        text += '\n';
        text += Utf8(table.title) + "\n";
        std::vector<std::vector<std::string>> cells{{"", "Current"}};
        for (const ThroughputResultRow& row : table.rows) {
            cells.push_back({Utf8(row.label), row.figures.ran ? std::to_string(row.value) : "-"});
        }
        text += TextTable(cells);
    }
    return text;
}

json BenchmarkJson(const RunOutcome& run) {
    const KernelFiguresTable& figures = run.state.Figures;
    const FamilyFlags& flags = run.state.Flags;
    json kernels_run = json::array();
    for (const KernelId id : run.kernels_run) {
        const KernelEntry* entry = FindKernel(id);
        kernels_run.push_back(entry != nullptr ? std::string(entry->name) : std::to_string(SlotIndex(id)));
    }
    auto kernel_name = [](KernelId id) {
        const KernelEntry* entry = FindKernel(id);
        return entry != nullptr ? std::string(entry->name) : std::string();
    };

    json latency = json::array();
    for (const LatencyTableResult& table : LatencyTableResults(figures)) {
        json series = json::array();
        series.push_back(json{{"name", table.current.name}, {"title", JsonText(table.current.title)}});
        for (const SeriesName& reference : table.reference_series) {
            series.push_back(json{{"name", reference.name}, {"title", JsonText(reference.title)}});
        }
        json rows = json::array();
        for (const LatencyResultRow& row : table.rows) {
            json references = json::array();
            for (std::size_t i = 0; i < row.references.size(); ++i) {
                const std::string_view series_title =
                    i < table.reference_series.size() ? table.reference_series[i].title : std::string_view();
                references.push_back(json{{"series", JsonText(series_title)},
                                          {"label", JsonText(row.references[i].label)},
                                          {"cycles", ReferenceOrNull(row.references[i])}});
            }
            json line{{"label", JsonText(row.label)},
                      {"kernel", kernel_name(row.kernel)},
                      {"measured", Ran(run, row.kernel)},
                      {"current", row.current},
                      {"references", std::move(references)},
                      {"cycles", FigureOrNull(row.figures.ran, row.figures.cycles)},
                      {"ticks", FigureOrNull(row.figures.ran, row.figures.ticks_per_iteration)},
                      {"throughput_kernel", IndependentIterations(row.kernel)}};
            if (figures.runs > 1) {
                line["cycles_min"] = FigureOrNull(row.figures.ran, row.figures.cycles_min);
                line["cycles_max"] = FigureOrNull(row.figures.ran, row.figures.cycles_max);
            }
            line["spread"] = row.figures.ran ? json{{"low", row.figures.spread_low}, {"high", row.figures.spread_high}}
                                             : json(nullptr);
            line["samples"] = row.figures.samples;
            line["left_out"] = row.figures.left_out;
            line["note"] = row.figures.note.empty() ? json(nullptr) : json(row.figures.note);
            rows.push_back(std::move(line));
        }
        const bool ran = table.ran;
        latency.push_back(json{{"chart", table.chart},
                               {"title", JsonText(table.title)},
                               {"ran", ran},
                               {"series", std::move(series)},
                               {"rows", std::move(rows)}});
    }

    json throughput = json::array();
    for (const ThroughputTableResult& table : ThroughputTableResults(run.state.TscPerSecond, flags, figures)) {
        json rows = json::array();
        for (const ThroughputResultRow& row : table.rows) {
            rows.push_back(json{{"label", JsonText(row.label)},
                                {"kernel", kernel_name(row.kernel)},
                                {"result", row.result},
                                {"value", row.value}});
        }
        throughput.push_back(json{{"chart", table.chart},
                                  {"title", JsonText(table.title)},
                                  {"series", table.series},
                                  {"rows", std::move(rows)}});
    }

    // The run file first, so that the document is one; then the tables.
    const RunRecord record = RecordOfRun(run);
    json document = json::parse(FormatRunFile(record));
    const std::pair<const char*, json> tables[] = {
        {"flags", json{{"mmx", flags.Mmx == 1}, {"3dnow", flags.ThreeDNow == 1}, {"sse", flags.Sse == 1},
                       {"sse2", flags.Sse2 == 1}}},
        {"kernels_run", std::move(kernels_run)},
        {"tsc_per_second", run.state.TscPerSecond},
        {"latency", std::move(latency)},
        {"throughput", std::move(throughput)},
        {"core_mhz", figures.core_mhz},
        {"tsc_mhz", figures.tsc_mhz},
        {"cycle_source", std::string(CycleSourceName(figures.source))},
        {"logical_processor", figures.logical_processor >= 0 ? json(figures.logical_processor) : json(nullptr)},
        {"core_type", figures.core_type.empty() ? json(nullptr) : json(figures.core_type)},
        {"samples", figures.samples},
        {"left_out", figures.left_out},
        {"warnings", RunWarningTexts(record)},
    };
    for (const auto& [key, value] : tables) document[key] = value;
    return document;
}

std::string ProgressBarLine(int done, int total, const std::string& name, int columns) {
    constexpr std::size_t kFullBar = 30;
    constexpr std::size_t kShortBar = 10;
    const std::size_t width = static_cast<std::size_t>(columns > 0 ? columns : 80);
    // The last column stays free: a line that fills it leaves some
    // terminals waiting to wrap, and the next carriage return lands a line lower.
    const std::size_t room = width - 1;
    const std::string count = std::to_string(done) + "/" + std::to_string(total);
    auto bar = [&](std::size_t inside) {
        const std::size_t filled =
            std::min(inside, static_cast<std::size_t>(std::max(done, 0)) * inside / static_cast<std::size_t>(std::max(total, 1)));
        // Appended piece by piece: "[" + std::string inserts at the front,
        // which GCC 12 at -O2 warns about (-Wrestrict) for no fault.
        std::string text(1, '[');
        text.append(filled, '#');
        text.append(inside - filled, '.');
        text += "] ";
        return text;
    };
    const std::size_t frame = 3 + count.size();  // "[", "] " and the count
    if (room >= frame + kShortBar + 1 + name.size()) {
        return bar(std::min(kFullBar, room - frame - 1 - name.size())) + count + " " + name;
    }
    if (room >= frame + kShortBar + 2) return bar(kShortBar) + count + " " + name.substr(0, room - frame - kShortBar - 1);
    if (room > frame) return bar(std::min(kShortBar, room - frame)) + count;
    if (room >= count.size()) return count;
    return "";
}

void ProgressDisplay::KernelDone(const RunProgress& progress) {
    const std::string name(progress.kernel.name);
    if (!terminal_) {
        err_ << "kernel " << progress.kernels_done << "/" << progress.kernels_total << ": " << name << "\n"
             << std::flush;
        return;
    }
    const int columns = columns_ ? columns_() : 0;
    // Told before the bar appears: a line end too many is harmless, one
    // missing leaves the shell's prompt behind the bar.
    if (!bar_open_ && line_open_) line_open_(true);
    bar_open_ = true;
    err_ << "\r" << ProgressBarLine(progress.kernels_done, progress.kernels_total, name, columns) << "\x1B[K"
         << std::flush;
}

void ProgressDisplay::MeasuringTickRate() {
    Finish();
    err_ << "measuring counter ticks per second (1 s)\n" << std::flush;
}

void ProgressDisplay::Finish() {
    if (!bar_open_) return;
    err_ << "\n" << std::flush;
    bar_open_ = false;
    if (line_open_) line_open_(false);
}

}  // namespace quintrel
