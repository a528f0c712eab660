// From a finished benchmark run of this machine to a run record (run/run_file.h).
#pragma once

#include <cstdint>
#include <string>

#include "measure/kernel_figures.h"
#include "run/run_file.h"

namespace quintrel {

class ProcessorPage;

// The processor as the identification of a filled processor page names it:
// its vendor, leaf-1 signature, brand string, the name and codename of the
// table that names it, microarchitecture and hypervisor. Before the page's
// first activation, only what the page shows.
RunProcessor ProcessorOfPage(const ProcessorPage& page);

// The record of a run: its clocks and cycle source, and one entry per
// kernel of the kernel table that has a kernel, in table order, with the
// core cycles and counter ticks per iteration (and, over several runs, the
// spread of the cycles); a kernel that did not run has no figures.
// `tsc_per_second` is the run's TscPerSecond; `program` is "quintrel" or
// "quintrel-cli".
RunRecord RecordOfRun(const KernelFiguresTable& figures, std::int64_t tsc_per_second, const RunProcessor& processor,
                      const std::string& program, const std::string& program_version, const std::string& date);

}  // namespace quintrel
