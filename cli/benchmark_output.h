// A finished benchmark run as text and as JSON, and the progress shown while
// it runs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run/headless.h"

namespace quintrel {

// The head (core clock, counter rate, source of the cycles, warnings), the
// seven latency tables (each bar position's label, marked "*" where the
// kernel measures throughput, the core cycles with one decimal, the ticks per
// iteration with two, with several runs their spread, and the reference
// figures, a reference whose bar carries another label showing it in
// brackets), then the throughput tables of the families that ran and
// TscPerSecond. A kernel that did not run shows "-"; a family that did not
// run says so beside its title.
std::string BenchmarkText(const BenchmarkReport& report);

// Why the figures of a run may be too high, one sentence each: the priority
// could not be raised, the machine was busy. None for a clean run.
std::vector<std::string> BenchmarkWarnings(const KernelFiguresTable& figures);

// {"flags": {...}, "kernels_run": [...], "tsc_per_second": n,
//  "latency": [...], "throughput": [...], "core_mhz": x, "tsc_mhz": x,
//  "cycle_source": "...", "runs": n, "priority_raised": b, "busy": b,
//  "warnings": [...]}.
nlohmann::ordered_json BenchmarkJson(const BenchmarkReport& report);

// The progress of a run on the error stream: on a terminal one bar redrawn
// in place, otherwise one plain line per kernel.
class ProgressDisplay {
public:
    ProgressDisplay(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

    void KernelDone(const RunProgress& progress);
    // Before the one-second measurement of the counter rate.
    void MeasuringTickRate();
    // Ends the bar's line, if one is drawn.
    void Finish();

private:
    std::ostream& err_;
    bool terminal_;
    bool bar_open_ = false;
    std::size_t last_width_ = 0;
};

}  // namespace quintrel
