// quintrel-cli --instructions: the latency and throughput of every
// instruction form this processor has, as text or JSON.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/options.h"
#include "forms/form_run.h"

namespace quintrel {

// The tables, one per family, with the notes of the closers and of the forms
// that did not run, and the run's wall time.
std::string InstructionsText(const FormRun& run);

// The "instructions" member of the JSON document.
nlohmann::ordered_json InstructionsJson(const FormRun& run);

// Runs the forms (with the priority raised as for the benchmark) and writes
// the result; progress goes to `err`. Returns the exit status.
int RunInstructionsCommand(const CliOptions& options, std::ostream& out, std::ostream& err,
                           const CliEnvironment& environment);

}  // namespace quintrel
