// A run as its run file holds it (run/run_file.h), and what a reader of a
// run should be warned of. The run file, the report, quintrel-cli's JSON and
// the main window's bottom row take a run's processor and its warnings from
// here, so that they all say the same.
#pragma once

#include <string>
#include <vector>

#include "cpuinfo/identify.h"
#include "run/benchmark.h"
#include "run/run_file.h"

namespace quintrel {

// The processor of a run file from the identification: vendor, signature,
// brand string (trimmed), the name and codename the processor page shows,
// the microarchitecture the modern table names and the hypervisor.
RunProcessor ProcessorOf(const Identification& processor);

// The record of a run: its clocks and cycle source, and one entry per
// kernel of the kernel table that has a kernel, in table order, with the
// core cycles and counter ticks per iteration (and, over several runs, the
// spread of the cycles); a kernel that did not run has no figures.
RunRecord RecordOfRun(const RunOutcome& run);

// What may be wrong with a run's figures.
enum class RunWarningKind {
    FamilyNotRun,       // a family the processor lacks: its tables show no figures
    ZeroFigure,         // a kernel ran in less than one counter tick per iteration
    PriorityNotRaised,  // other processes may have taken the processor
    Busy,               // a tenth of the samples disturbed, or the thread kept off the processor
    Measurement,        // the cycle counter failed, or a kernel has no figure
    CounterTicks,       // the figures are counter ticks, not core cycles
};

struct RunWarning {
    RunWarningKind kind;
    std::string text;  // one sentence

    friend bool operator==(const RunWarning&, const RunWarning&) = default;
};

// The one list of a run's warnings, in the order above; empty for a clean
// run of a processor with every family.
std::vector<RunWarning> RunWarnings(const RunRecord& run);

// The sentences of the warnings.
std::vector<std::string> RunWarningTexts(const RunRecord& run);

// The warnings about the figures being too high, in a few words for the main
// window's bottom row ("Figures may be high: busy, low priority"); empty
// when there are none.
std::string RunWarningLine(const std::vector<RunWarning>& warnings);

}  // namespace quintrel
