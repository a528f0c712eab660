// quintrel-cli --instructions: the latency and throughput of every
// instruction form this processor has, as text or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/compare_output.h"
#include "cli/options.h"
#include "forms/form_run.h"
#include "run/run_file.h"

namespace quintrel {

// The tables, one per family, with the notes of the closers and of the forms
// that did not run, and the run's wall time.
std::string InstructionsText(const FormRun& run);

// The "instructions" member of the JSON document.
nlohmann::ordered_json InstructionsJson(const FormRun& run);

// The forms as a run file holds them (no kernels): this processor's names,
// the run's clocks and every form with its figures.
RunRecord RecordOfForms(const FormRun& run, const std::string& date);

// The instruction forms of run files side by side (--compare), one latency
// and one throughput column per run, a table per family; empty when no run
// has forms. A cell reads "not run" where that run did not run the form and
// "missing" where the file does not list it.
std::string FormsCompareText(const std::vector<CompareColumn>& columns);
// [{family, rows: [{form, mnemonic, operands, cells: [{status, latency, throughput}]}]}]
nlohmann::ordered_json FormsCompareJson(const std::vector<CompareColumn>& columns);

// Runs the forms (with the priority raised as for the benchmark) and writes
// the result, and with --save-run FILE the run file; progress goes to `err`.
// Returns the exit status.
int RunInstructionsCommand(const CliOptions& options, std::ostream& out, std::ostream& err,
                           const CliEnvironment& environment);

}  // namespace quintrel
