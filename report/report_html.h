// "quintrel-report.html": one self-contained page to share a run. It holds
// the processor page's values, every latency table in cycles beside the
// reference figures and any added runs (each table also as a bar picture
// drawn inline), the throughput tables, the clock and where the cycles came
// from, the warnings of the run, the program's version and the date. It
// needs no other file, reads well printed and in a narrow window, and is
// plain ASCII (other characters as character references).
#pragma once

#include <string>
#include <vector>

#include "run/run_file.h"

namespace quintrel {

class ProcessorPage;

inline constexpr const char* kSharedReportFile = "quintrel-report.html";

struct SharedReport {
    const ProcessorPage* page = nullptr;  // this machine's processor page; nullptr leaves the section out
    RunRecord run;                        // this machine's run ("Current")
    std::vector<RunRecord> references;    // runs added for comparison
};

std::string SharedReportHtml(const SharedReport& report);

}  // namespace quintrel
