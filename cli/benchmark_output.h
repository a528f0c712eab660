// A finished benchmark run as text and as JSON, and the progress shown while
// it runs.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "run/headless.h"

namespace quintrel {

// The seven latency tables (each bar position's label, the current figure
// and the reference figures, a reference whose bar carries another label
// showing it in brackets), then the throughput tables of the families that
// ran and TscPerSecond. A latency table of a family that did not run shows
// 0 as its chart does, with a note.
std::string BenchmarkText(const BenchmarkReport& report);

// {"flags": {...}, "kernels_run": [...], "tsc_per_second": n,
//  "latency": [...], "throughput": [...]}.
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
