// A finished benchmark run as text and as JSON, and the progress shown while
// it runs.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "run/headless.h"
#include "run/run_record.h"

namespace quintrel {

// The head (core clock, counter rate, source of the cycles, warnings), the
// seven latency tables (each bar position's label, marked "*" where the
// kernel measures throughput, the core cycles with one decimal, the ticks per
// iteration with two, with several runs their spread, and the reference
// figures, a reference whose bar carries another label showing it in
// brackets), then the throughput tables of the families that ran and
// TscPerSecond. A kernel that did not run shows "-"; a family that did not
// run says so beside its title.
// The warnings are the run's one list (run/run_record.h).
std::string BenchmarkText(const RunOutcome& run);

// The run file of the run (run/run_file.h: "format", "version", "program",
// "program_version", "date", "processor", "clock", "runs",
// "priority_raised", "busy", "kernels"), so that --compare reads it, followed
// by the tables: {"flags": {...}, "kernels_run": [...], "tsc_per_second": n,
// "latency": [...], "throughput": [...], "core_mhz": x, "tsc_mhz": x,
// "cycle_source": "...", "warnings": [...]}.
nlohmann::ordered_json BenchmarkJson(const RunOutcome& run);

// One state of the progress bar for a terminal `columns` wide (0: not
// known, taken as 80): "[####......] 3/40 MmxPmulhw", never wider than
// columns - 1, so that the terminal never wraps it onto a second line and a
// carriage return brings the cursor back to its start. As the terminal
// narrows, the bar shortens to 10 first, then the kernel name is cut and
// left out, then the bar shortens further and goes; the count stays while
// it fits.
std::string ProgressBarLine(int done, int total, const std::string& name, int columns);

// The progress of a run on the error stream: on a terminal one bar redrawn
// in place (a carriage return, the line, then "erase to the end of the
// line"), as wide as the terminal is at each redraw; otherwise one plain
// line per kernel. `line_open` (may be empty) hears whether a bar stands
// without its line end, before the bar is drawn and after it is ended.
class ProgressDisplay {
public:
    ProgressDisplay(std::ostream& err, bool terminal, std::function<int()> columns = {},
                    std::function<void(bool)> line_open = {})
        : err_(err), terminal_(terminal), columns_(std::move(columns)), line_open_(std::move(line_open)) {}

    void KernelDone(const RunProgress& progress);
    // Before the one-second measurement of the counter rate.
    void MeasuringTickRate();
    // Ends the bar's line, if one is drawn.
    void Finish();

private:
    std::ostream& err_;
    bool terminal_;
    std::function<int()> columns_;
    std::function<void(bool)> line_open_;
    bool bar_open_ = false;
};

}  // namespace quintrel
