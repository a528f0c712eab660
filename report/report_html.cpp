#include "report/report_html.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <optional>

#include "charts/chart_catalogue.h"
#include "cpuinfo/processor_page.h"
#include "text/ansi_text.h"
#include "run/comparison.h"
#include "run/result_tables.h"
#include "run/run_record.h"

namespace quintrel {
namespace {

// A Windows-1252 text as ASCII HTML: markup characters and every character
// beyond ASCII as character references, control characters as "?".
std::string Html(std::string_view ansi) {
    std::string out;
    for (const char c : ansi) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += '?';
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (b < 0x80) {
            out += c;
        } else {
            // One character of the code page: its UTF-8 form, decoded.
            const std::string utf8 = Windows1252ToUtf8(std::string_view(&c, 1));
            unsigned code = 0;
            if (utf8.size() == 2) {
                code = ((static_cast<unsigned char>(utf8[0]) & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[1]) & 0x3Fu);
            } else if (utf8.size() == 3) {
                code = ((static_cast<unsigned char>(utf8[0]) & 0x0Fu) << 12) |
                       ((static_cast<unsigned char>(utf8[1]) & 0x3Fu) << 6) | (static_cast<unsigned char>(utf8[2]) & 0x3Fu);
            }
            out += "&#" + std::to_string(code == 0 ? 0xFFFD : code) + ";";
        }
    }
    return out;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Hex(RunColor c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// A series' colour as the windows draw it: from the chart catalogue.
RunColor ColorOf(std::string_view series_key) {
    const Color color = CatalogueSeries(series_key).color;
    return RunColor{color.red, color.green, color.blue};
}

// "Current" is drawn in the same colour on every chart.
RunColor CurrentColor() { return ColorOf(LatencyTables().front().current.name); }

std::string CellText(const ComparisonCell& cell) {
    switch (cell.status) {
        case CellStatus::Measured: {
            std::string text = Fixed(*cell.cycles, 1);
            if (cell.cycles_min && cell.cycles_max && *cell.cycles_max > *cell.cycles_min) {
                text += " <small>(" + Fixed(*cell.cycles_min, 1) + "&ndash;" + Fixed(*cell.cycles_max, 1) + ")</small>";
            }
            return text;
        }
        case CellStatus::NotRun: return "<span class=na>not run</span>";
        case CellStatus::Missing: return "<span class=na>missing</span>";
        case CellStatus::Mismatch: return "<span class=na>mismatch</span>";
    }
    return {};
}

struct Bar {
    double value;
    RunColor color;
};

// One latency table as a horizontal bar picture: a group of bars per row,
// in the order of the table's columns.
std::string BarPicture(const ComparisonTable& table, const std::vector<RunColor>& run_colors) {
    // Bars as tall as the figures written after them, so that every text
    // stays readable where the picture is drawn smaller (see kStyle).
    const int label_width = 90;
    const int width = 560;
    const int bar_height = 12;
    const std::size_t bars = run_colors.size() + table.reference_series.size();
    const int group = static_cast<int>(bars) * bar_height + 8;
    const int height = static_cast<int>(table.rows.size()) * group + 24;
    double high = 1;
    for (const ComparisonRow& row : table.rows) {
        for (const ComparisonCell& cell : row.cells) {
            if (cell.cycles) high = std::max(high, *cell.cycles);
        }
        for (const ReferenceCell& reference : row.references) {
            if (reference.cycles) high = std::max<double>(high, *reference.cycles);
        }
    }
    // Room on the right for the figure after the longest bar.
    const double scale = (width - label_width - 70) / high;
    std::string svg = "<svg class=bars viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                      "\" role=img aria-label=\"" + Html(table.title) + "\">\n";
    int y = 4;
    for (const ComparisonRow& row : table.rows) {
        svg += "<text x=\"" + std::to_string(label_width - 6) + "\" y=\"" + std::to_string(y + group / 2) +
               "\" text-anchor=end>" + Html(row.label) + "</text>\n";
        std::vector<Bar> group_bars;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            group_bars.push_back({row.cells[i].cycles.value_or(-1), run_colors[i]});
        }
        for (std::size_t i = 0; i < row.references.size(); ++i) {
            const std::optional<std::int32_t> cycles = row.references[i].cycles;
            group_bars.push_back({cycles ? static_cast<double>(*cycles) : -1.0, ColorOf(table.reference_series[i].name)});
        }
        int bar_y = y + 2;
        for (const Bar& bar : group_bars) {
            if (bar.value >= 0) {
                const int length = std::max(1, static_cast<int>(bar.value * scale));
                svg += "<rect x=\"" + std::to_string(label_width) + "\" y=\"" + std::to_string(bar_y) + "\" width=\"" +
                       std::to_string(length) + "\" height=\"" + std::to_string(bar_height - 1) + "\" fill=\"" +
                       Hex(bar.color) + "\" stroke=\"#000\" stroke-width=\"0.5\"/>";
                svg += "<text class=v x=\"" + std::to_string(label_width + length + 3) + "\" y=\"" +
                       std::to_string(bar_y + bar_height - 2) + "\">" + Fixed(bar.value, 1) + "</text>\n";
            }
            bar_y += bar_height;
        }
        y += group;
    }
    svg += "<line x1=\"" + std::to_string(label_width) + "\" y1=\"2\" x2=\"" + std::to_string(label_width) + "\" y2=\"" +
           std::to_string(height - 20) + "\" stroke=\"#000\"/>\n";
    svg += "<text x=\"" + std::to_string(width - 4) + "\" y=\"" + std::to_string(height - 6) +
           "\" text-anchor=end>cycles per iteration, lower is better</text>\n</svg>\n";
    return svg;
}

// Column headings wrap rather than shorten a processor's name. The bar
// pictures never get narrower than 480 pixels (their box scrolls instead), so
// that their 11 and 12 pixel texts are drawn at least 9 pixels high.
const char* kStyle = R"(<style>
body{font-family:"Liberation Sans",Arial,sans-serif;margin:0 auto;max-width:60em;padding:1em;color:#000;background:#fff}
h1{color:#2a00ff;font-size:1.6em;margin:0 0 .2em}
h2{border-bottom:2px solid #2a00ff;font-size:1.2em;margin-top:1.6em}
h3{color:#00f;font-size:1em;margin:1.2em 0 .3em}
p.meta{color:#444;margin:0}
.wrap{overflow-x:auto}
table{border-collapse:collapse;margin:.3em 0}
th,td{border:1px solid #bbb;padding:.15em .5em;text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left}
thead th{background:#eee;white-space:normal;vertical-align:bottom;min-width:5em}
td.na,.na{color:#888}
table.processor td{white-space:normal;text-align:left}
small{color:#555}
.swatch{display:inline-block;width:.8em;height:.8em;border:1px solid #000;margin-right:.3em;vertical-align:middle}
ul.warnings li{color:#a00}
svg.bars{width:100%;min-width:480px;max-width:560px;height:auto;display:block;font-size:12px}
svg.bars text.v{font-size:11px;fill:#333}
.section{break-inside:avoid;page-break-inside:avoid}
@media print{body{max-width:none;padding:0}h2{break-after:avoid}.wrap{overflow:visible}}
@media (max-width:40em){body{padding:.4em}th,td{padding:.1em .3em}}
</style>
)";

// The instruction forms of every run that measured them (this run's, an
// added run's from quintrel-cli --instructions --save-run): a table per
// family, a latency and a throughput column per such run, a row per form in
// the order the first run lists them. Empty where no run has forms.
std::string FormsSection(const std::vector<const RunRecord*>& runs) {
    std::vector<const RunRecord*> with_forms;
    for (const RunRecord* r : runs) {
        if (!r->forms.empty()) with_forms.push_back(r);
    }
    if (with_forms.empty()) return {};
    std::vector<std::string> families;
    std::vector<const FormRecord*> rows;  // one per form id, first seen first
    for (const RunRecord* r : with_forms) {
        for (const FormRecord& form : r->forms) {
            if (std::find(families.begin(), families.end(), form.family) == families.end()) {
                families.push_back(form.family);
            }
            const bool seen = std::any_of(rows.begin(), rows.end(),
                                          [&form](const FormRecord* row) { return row->form == form.form; });
            if (!seen) rows.push_back(&form);
        }
    }
    const auto figure = [](const std::optional<double>& value) {
        return value ? "<td>" + Fixed(*value, 2) + "</td>" : std::string("<td class=na>&ndash;</td>");
    };
    std::string html =
        "<h2>Instruction forms: core cycles</h2>\n<p>Latency: cycles from one instruction's result to the next "
        "one's. Throughput: cycles per instruction with independent destinations. Lower is better; "
        "&ndash; where a run did not measure the form (not run on its processor).</p>\n";
    for (const std::string& family : families) {
        html += "<div class=section>\n<h3>" + Html(family) + "</h3>\n<div class=wrap><table>\n<thead><tr><th></th>";
        for (const RunRecord* r : with_forms) {
            html += "<th colspan=2>" + Html(RunTitle(*r, 0)) + "</th>";
        }
        html += "</tr>\n<tr><th>Form</th>";
        for (std::size_t i = 0; i < with_forms.size(); ++i) html += "<th>Latency</th><th>Throughput</th>";
        html += "</tr></thead>\n<tbody>\n";
        for (const FormRecord* row : rows) {
            if (row->family != family) continue;
            html += "<tr><td>" + Html(row->mnemonic + " " + row->operands) + "</td>";
            for (const RunRecord* r : with_forms) {
                const auto it = std::find_if(r->forms.begin(), r->forms.end(),
                                             [row](const FormRecord& form) { return form.form == row->form; });
                const bool ran = it != r->forms.end() && it->ran;
                html += ran ? figure(it->latency) + figure(it->throughput)
                            : "<td class=na>&ndash;</td><td class=na>&ndash;</td>";
            }
            html += "</tr>\n";
        }
        html += "</tbody></table></div>\n</div>\n";
    }
    return html;
}

}  // namespace

std::string SharedReportHtml(const SharedReport& report) {
    const RunRecord& run = report.run;
    std::string html =
        "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=\"us-ascii\">\n"
        "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n<title>Quintrel report: " +
        Html(RunTitle(run, 60)) + "</title>\n" + kStyle + "</head>\n<body>\n";
    html += "<h1>Quintrel report</h1>\n<p class=meta>" + Html(RunTitle(run, 80)) + " &middot; " + Html(run.date) +
            " &middot; " + Html(run.program.empty() ? std::string("quintrel") : run.program) + " " +
            Html(run.program_version) + "</p>\n";

    // Processor.
    if (report.page != nullptr) {
        html += "<h2>Processor</h2>\n<div class=\"wrap section\"><table class=processor>\n";
        for (const PageRow& row : report.page->Rows()) {
            if (row.value.empty() && row.caption.empty()) continue;
            // The version line's design caption: this system gives no version line.
            if (row.key == "version_line" && row.value == row.value_name) continue;
            std::string caption = row.row_caption.empty() ? row.caption : row.row_caption + " " + row.caption;
            html += "<tr><th>" + Html(caption) + "</th><td>" + Html(row.value) +
                    (row.unit.empty() || row.value.empty() ? "" : " " + Html(row.unit)) + "</td></tr>\n";
            // What the page has no panel for, after the codename.
            if (row.key == "codename") {
                if (const std::string microarchitecture = report.page->Microarchitecture(); !microarchitecture.empty()) {
                    html += "<tr><th>Microarchitecture:</th><td>" + Html(microarchitecture) + "</td></tr>\n";
                }
                const std::optional<Identification>& id = report.page->Identified();
                if (id && id->hypervisor) {
                    html += "<tr><th>Hypervisor:</th><td>" + Html(id->hypervisor->name) + "</td></tr>\n";
                }
            }
        }
        std::string marks;
        for (const FeatureMark& mark : report.page->Marks()) {
            if (!marks.empty()) marks += ", ";
            marks += Html(mark.caption) + " " + (mark.supported.value_or(false) ? "yes" : "no");
        }
        html += "<tr><th>Extensions</th><td>" + marks + "</td></tr>\n</table></div>\n";
    } else {
        html += "<h2>Processor</h2>\n<div class=\"wrap section\"><table class=processor>\n";
        const std::pair<const char*, const std::string*> rows[] = {
            {"Vendor", &run.processor.vendor},       {"Signature", &run.processor.signature},
            {"Brand", &run.processor.brand},         {"Processor", &run.processor.name},
            {"Codename", &run.processor.codename},   {"Microarchitecture", &run.processor.microarchitecture},
            {"Hypervisor", &run.processor.hypervisor}};
        for (const auto& [caption, value] : rows) {
            if (!value->empty()) html += std::string("<tr><th>") + caption + "</th><td>" + Html(*value) + "</td></tr>\n";
        }
        html += "</table></div>\n";
    }

    // Clock.
    html += "<h2>Clock</h2>\n<div class=\"wrap section\"><table class=clock>\n";
    html += "<tr><th>Core clock</th><td>" + (run.clock.core_mhz ? Fixed(*run.clock.core_mhz, 1) + " MHz" : "not known") +
            "</td></tr>\n";
    html += "<tr><th>Counter rate</th><td>" + (run.clock.tsc_mhz ? Fixed(*run.clock.tsc_mhz, 1) + " MHz" : "not known") +
            "</td></tr>\n";
    html += "<tr><th>Cycles from</th><td>" + Html(run.clock.cycle_source) + "</td></tr>\n";
    if (run.runs > 1) {
        html += "<tr><th>Runs</th><td>" + std::to_string(run.runs) + " (median, spread in brackets)</td></tr>\n";
    }
    if (run.logical_processor) {
        html += "<tr><th>Logical processor</th><td>" + std::to_string(*run.logical_processor) +
                (run.core_type.empty() ? "" : " (" + Html(run.core_type) + " core)") + "</td></tr>\n";
    }
    std::int64_t samples = 0;
    std::int64_t left_out = 0;
    for (const KernelRecord& kernel : run.kernels) {
        samples += kernel.samples.value_or(0);
        left_out += kernel.left_out.value_or(0);
    }
    if (samples > 0) {
        html += "<tr><th>Samples left out</th><td>" + std::to_string(left_out) + " of " + std::to_string(samples) +
                "</td></tr>\n";
    }
    html += "</table></div>\n";

    // Warnings.
    const std::vector<std::string> warnings = RunWarningTexts(run);
    if (!warnings.empty()) {
        html += "<h2>Warnings</h2>\n<ul class=warnings>\n";
        for (const std::string& warning : warnings) html += "<li>" + Html(warning) + "</li>\n";
        html += "</ul>\n";
    }

    // Latency.
    std::vector<const RunRecord*> runs{&run};
    std::vector<RunColor> colors{CurrentColor()};
    for (std::size_t i = 0; i < report.references.size(); ++i) {
        runs.push_back(&report.references[i]);
        colors.push_back(kAddedRunColors[i % kMaxAddedRuns]);
    }
    const Comparison comparison = CompareRuns(runs);
    html += "<h2>Latency: cycles per iteration</h2>\n<p>Lower is better. Columns: ";
    html += "<span class=swatch style=\"background:" + Hex(CurrentColor()) + "\"></span>Current (this run)";
    for (std::size_t i = 0; i < report.references.size(); ++i) {
        html += ", <span class=swatch style=\"background:" + Hex(colors[i + 1]) + "\"></span>" +
                Html(RunTitle(report.references[i], 0)) + " (" + Html(report.references[i].date.substr(0, 10)) + ")";
    }
    html += "; then the fixed reference figures. &plusmn;: how far the middle 80&nbsp;% of this run's undisturbed "
            "samples lay from its figure.</p>\n";
    for (const ComparisonTable& table : comparison.tables) {
        html += "<div class=section>\n<h3>" + Html(table.title) + "</h3>\n<div class=wrap><table>\n<thead><tr><th></th><th>Current</th>";
        for (std::size_t i = 0; i < report.references.size(); ++i) {
            html += "<th>" + Html(RunTitle(report.references[i], 0)) + "</th>";
        }
        for (const SeriesName& series : table.reference_series) html += "<th>" + Html(series.title) + "</th>";
        html += "</tr></thead>\n<tbody>\n";
        std::string notes;
        for (const ComparisonRow& row : table.rows) {
            html += "<tr><td>" + Html(row.label) + "</td>";
            const KernelRecord* current = run.Find(row.kernel);
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                std::string text = CellText(row.cells[i]);
                if (i == 0 && current != nullptr && row.cells[i].status == CellStatus::Measured && current->cycles &&
                    current->spread_low && current->spread_high) {
                    const double spread = std::max({0.0, *current->cycles - *current->spread_low,
                                                    *current->spread_high - *current->cycles});
                    text += " <small>&plusmn;" + Fixed(spread, 2) + "</small>";
                }
                html += "<td>" + text + "</td>";
            }
            if (current != nullptr && !current->note.empty()) {
                notes += "<li>" + Html(row.label) + ": " + Html(current->note) + "</li>\n";
            }
            for (const ReferenceCell& reference : row.references) {
                if (!reference.cycles) {
                    // The processor's documentation gives no figure for this loop.
                    html += "<td class=na>&ndash;</td>";
                    continue;
                }
                html += "<td>" + std::to_string(*reference.cycles) +
                        (reference.label != row.label ? " <small>(" + Html(reference.label) + ")</small>" : "") + "</td>";
            }
            html += "</tr>\n";
        }
        html += "</tbody></table></div>\n";
        if (!notes.empty()) html += "<ul class=notes>\n" + notes + "</ul>\n";
        html += "<div class=wrap>" + BarPicture(table, colors) + "</div>\n</div>\n";
    }

    // Throughput.
    html += "<h2>Throughput: millions of iterations per second</h2>\n<p>Higher is better.</p>\n";
    for (const ThroughputTable& table : ThroughputTables()) {
        html += "<div class=section>\n<h3>" + Html(table.title) + "</h3>\n<div class=wrap><table>\n<thead><tr><th></th><th>Current</th>";
        for (std::size_t i = 0; i < report.references.size(); ++i) {
            html += "<th>" + Html(RunTitle(report.references[i], 0)) + "</th>";
        }
        html += "</tr></thead>\n<tbody>\n";
        for (const ThroughputTableRow& row : table.rows) {
            html += "<tr><td>" + Html(row.label) + "</td>";
            for (const RunRecord* r : runs) {
                const std::optional<std::int64_t> value = RunThroughput(*r, row.kernel);
                html += value ? "<td>" + std::to_string(*value) + "</td>" : "<td class=na>&ndash;</td>";
            }
            html += "</tr>\n";
        }
        html += "</tbody></table></div>\n</div>\n";
    }

    html += FormsSection(runs);

    html += "<p class=meta>Written by " + Html(run.program.empty() ? std::string("quintrel") : run.program) + " " +
            Html(run.program_version) + " on " + Html(run.date) + ".</p>\n</body>\n</html>\n";
    return html;
}

}  // namespace quintrel
