// Runs of other machines (run files) shown beside "Current" and the fixed
// references: one further series per run in every latency chart (its cycles)
// and every throughput chart (its millions of iterations per second), in a
// colour of its own, titled after the run's processor.
#pragma once

#include <string>
#include <vector>

#include "run/run_file.h"

namespace quintrel {

class Form;

class ReferenceRuns {
public:
    // Reads each file and adds its run, at most kMaxAddedRuns in all. Files
    // that cannot be read, and those beyond the limit, are left out; the
    // result holds one line per file left out ("FILE: what is wrong").
    std::vector<std::string> AddFiles(const std::vector<std::string>& paths);
    void Add(RunRecord run) { runs_.push_back(std::move(run)); }
    void Clear() { runs_.clear(); }
    const std::vector<RunRecord>& Runs() const { return runs_; }
    bool Empty() const { return runs_.empty(); }

    // Puts the runs' series on the main window's charts, replacing those of
    // an earlier call. Each series follows its chart's bar positions: one set
    // of rows in the chart's row order for every set the chart's own series
    // hold (one set before the first run). Only the last set, beside the
    // latest run, has bars, so that the bars of earlier runs keep their
    // room; and no bar where the run lacks the kernel or did not run it.
    void Show(const Form& main_window) const;

private:
    std::vector<RunRecord> runs_;
};

// The component name of the series of the n-th added run (from 0) on a chart:
// "Chart1Run1".
std::string ReferenceRunSeriesName(std::string_view chart, std::size_t index);

}  // namespace quintrel
