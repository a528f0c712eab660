// Run files side by side (quintrel-cli --compare), as text and as JSON.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run/comparison.h"
#include "run/run_file.h"

namespace quintrel {

// One column of a comparison: the run and where it came from (a file name,
// or "this machine" for the live run).
struct CompareColumn {
    std::string source;
    bool file = true;
    RunRecord run;
};

// The columns with what each run is, then the seven latency tables: per row
// each run's cycles with the ratio to the first column in brackets, "not
// run", "missing" or "mismatch"; then the kernels a file lists that this
// program does not know.
std::string CompareText(const std::vector<CompareColumn>& columns);

// {"runs": [...], "latency": [...], "unknown_kernels": [...]}.
nlohmann::ordered_json CompareJson(const std::vector<CompareColumn>& columns);

}  // namespace quintrel
