// From a finished benchmark run of this machine to a run record (run/run_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "measure/kernels.h"
#include "run/run_file.h"

namespace quintrel {

class ProcessorPage;

// What a finished run measured: the kernels that ran, in order, every
// result slot afterwards (counter ticks per iteration) and the counter's rate.
struct RunFigures {
    std::vector<KernelId> kernels_run;
    KernelResultSlots results{};
    std::int64_t tsc_per_second = 0;
};

// The processor as a filled processor page names it, with the leaf-1
// signature read through the CPUID seam (a recording in tests).
RunProcessor ProcessorOfPage(const ProcessorPage& page);

// The record of a run: one entry per kernel of the kernel table that has a
// kernel, in table order; a kernel that did not run has no figures.
// `program` is "quintrel" or "quintrel-cli".
RunRecord RecordOfRun(const RunFigures& figures, const RunProcessor& processor, const std::string& program,
                      const std::string& program_version, const std::string& date);

}  // namespace quintrel
