#include "fuzz/fuzz_checks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cpuinfo/cpuid_dump.h"
#include "run/comparison.h"
#include "report/report_html.h"
#include "run/run_file.h"

namespace quintrel::fuzz {
namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace

bool CheckCpuidDump(std::string_view text) {
    RecordedCpuid recording;
    try {
        recording = ParseCpuidDump(text, "input");
    } catch (const CpuidDumpError&) {
        return false;
    }
    const std::string written = FormatCpuidDump(recording);
    try {
        const RecordedCpuid back = ParseCpuidDump(written, "written");
        if (back.Answers() != recording.Answers()) Broken("a recording reads back with other answers");
    } catch (const CpuidDumpError&) {
        Broken("a recording as written cannot be read back");
    }
    return true;
}

bool CheckRunFile(std::string_view text) {
    RunRecord run;
    try {
        run = ParseRunFile(text, "input");
    } catch (const RunFileError&) {
        return false;
    }
    // Texts pass through UTF-8 once on the way in; from then on writing and
    // reading back changes nothing.
    const std::string written = FormatRunFile(run);
    try {
        const RunRecord back = ParseRunFile(written, "written");
        if (FormatRunFile(back) != written) Broken("a run reads back as another run");
    } catch (const RunFileError&) {
        Broken("a run as written cannot be read back");
    }
    (void)RunTitle(run);
    (void)CompareRuns({&run, &run});
    (void)SharedReportHtml(SharedReport{nullptr, run, {run}});
    return true;
}

}  // namespace quintrel::fuzz
