// quintrel-cli: the processor listing, the benchmark and CPUID recordings
// for terminals and scripts, from the engine, tables and page model of the
// desktop program.
//
//   quintrel-cli                    the processor information page as text
//   quintrel-cli --load FILE        the same for a recorded processor
//   quintrel-cli --benchmark        the run and its result tables
//   quintrel-cli --save FILE        this processor's CPUID answers
//   ... --json                      one JSON document instead of text
//
// Output goes to standard output only once everything is done; failures are
// one line on standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/processors.h"
#include "run/benchmark.h"

namespace quintrel {

class TGameInfo;

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// Stopped by a signal during the benchmark: 128 + the signal (130 for
// Ctrl-C, 143 for SIGTERM), as shells report it.
inline constexpr int kExitSignalBase = 128;

// What quintrel-cli takes from the machine; tests replace the parts that
// take time, change the scheduling or depend on the terminal.
struct CliEnvironment {
    // The benchmark's kernels, priority changes and counter rate. After a
    // run, set_priority is also called with PriorityClass::Normal.
    RunSettings run;
    // The page's clock estimate; empty: MeasureProcessorClock (50 ms of the
    // one-cycle chain, or a second of the counter where it is the core clock).
    std::function<float(std::int32_t milliseconds)> measure_clock;
    // The system the version line comes from; nullptr: this one.
    const TGameInfo* game_info = nullptr;
    // Whether standard error is a terminal (a progress bar) or not (one line
    // per kernel); empty: asks the system.
    std::function<bool()> error_is_terminal;
    // Asked after every kernel and around the counter-rate measurement: the
    // number of a signal that asks the run to stop, or 0. Empty: SIGINT and
    // SIGTERM are caught for the duration of the run.
    std::function<int()> interruption;
    // The date a recording is stamped with; empty: today (UTC).
    std::function<std::string()> today;
    // What "--load -" and "--compare -" read; nullptr: standard input.
    std::istream* input = nullptr;
    // The width of the terminal on standard error, in columns (0: not
    // known); empty: asks the system.
    std::function<int()> error_columns;
    // The logical processors and cores the listing names; empty: what this
    // machine's kernel reports.
    std::function<ProcessorCounts()> processor_counts;
};

// Runs quintrel-cli with `args` (without the program name), writing the
// result to `out` and messages to `err`; returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment = {});

// main() of quintrel-cli: sets the floating-point control words, runs RunCli
// on standard output and standard error, and fails when standard output
// could not be written.
int CliMain(int argc, char** argv);

// The program's version ("0.17").
const char* CliVersion();

}  // namespace quintrel
