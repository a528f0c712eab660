// Instruction forms in run files: written by quintrel-cli --instructions
// --save-run, read back, refused when damaged, and compared side by side;
// files without forms (every earlier run file) still read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/instructions_output.h"
#include "run/run_file.h"

namespace quintrel {
namespace {

// Builds one run holding a form that ran, with its figures, and a form that did not run, whose six
// figures are left empty. The round trip and the side-by-side comparison both start from this
// record.
RunRecord RunWithForms() {
    RunRecord run;
    run.program = "quintrel-cli";
    run.program_version = "0.17";
    run.date = "2026-12-13T01:00:00Z";
    run.processor.vendor = "AuthenticAMD";
    run.clock.cycle_source = "calibrated";
    // Latency 3.0 and throughput 0.5 are the figures that the comparison text prints for a.json as
    // 3.00 and 0.50.
    FormRecord add{"vaddps-ymm", "AVX", "vaddps", "ymm, ymm, ymm", true, 3.0, 2.9, 3.2, 0.5, 0.5, 0.6};
    FormRecord fp16{"vaddph-zmm", "AVX-512", "vaddph", "zmm, zmm, zmm", false, {}, {}, {}, {}, {}, {}};
    run.forms = {add, fp16};
    return run;
}

// A run file's head that has no "forms" key and leaves its object open. Each use appends its own
// last key and the closing brace, so one head serves both the plain file and every damaged entry.
const std::string kHead = R"({"format": "quintrel-run", "version": 1, "date": "2026-12-13",
    "processor": {"vendor": "AuthenticAMD"}, "clock": {"cycle_source": "calibrated"}, "kernels": [], )";

TEST(FormsRunFile, RoundTripsAndOldFilesReadWithoutForms) {
    const RunRecord run = RunWithForms();
    // Parsing what FormatRunFile wrote must give back an equal record, including the form that did
    // not run and has no figures.
    const RunRecord back = ParseRunFile(FormatRunFile(run), "forms.json");
    EXPECT_EQ(back, run);
    // A file with no "forms" key still parses, and it reads as a run with an empty list of forms.
    EXPECT_TRUE(ParseRunFile(kHead + R"("runs": 1})", "old.json").forms.empty());
    // A run without forms is written without the key, as before.
    RunRecord plain = run;
    plain.forms.clear();
    // An empty list of forms leaves out the whole key, so the writer adds nothing that a reader
    // without forms would see.
    EXPECT_EQ(FormatRunFile(plain).find("\"forms\""), std::string::npos);
}

TEST(FormsRunFile, DamagedFormsAreRefusedNamingTheEntry) {
    const struct {
        std::string forms;
        std::string reason;
    } cases[] = {
        {R"("forms": {})", "forms: expected a list, found an object"},
        {R"("forms": [{"ran": true, "latency": 1, "throughput": 1}])", "forms[0].form: missing"},
        {R"("forms": [{"form": "a", "ran": false, "latency": 3}])", "forms[0] (a): a form that did not run has no figures"},
        {R"("forms": [{"form": "a", "ran": true, "throughput": 1}])", "forms[0] (a).latency: missing for a form that ran"},
        {R"("forms": [{"form": "a", "ran": true, "latency": 2e6, "throughput": 1}])",
         "forms[0] (a).latency: 2e+06 is out of range (0 to 1e+06)"},
        {R"("forms": [{"form": "a", "ran": true, "latency": 3, "latency_min": 4, "throughput": 1}])",
         "forms[0] (a).latency: the spread does not hold the figure"},
        {R"("forms": [{"form": "a", "ran": false}, {"form": "a", "ran": false}])", "forms[1] (a): listed twice"},
    };
    for (const auto& c : cases) {
        try {
            // Each damaged case must throw RunFileError. Reaching ADD_FAILURE means the parser
            // accepted the text.
            ParseRunFile(kHead + c.forms + "}", "bad.json");
            ADD_FAILURE() << "accepted: " << c.forms;
        } catch (const RunFileError& error) {
            // The reason names the entry by its index. Once the form id has been read, it also
            // names the id, as in "forms[1] (a)".
            EXPECT_EQ(error.Reason(), c.reason) << c.forms;
        }
    }
}

TEST(FormsRunFile, ComparedSideBySidePerFamily) {
    RunRecord other = RunWithForms();
    // Latency and latency_max change together so the spread still holds the figure. Erasing the
    // second form leaves b.json without vaddph-zmm, so that row shows "not run" beside "missing".
    other.forms[0].latency = 4.0;
    other.forms[0].latency_max = 4.0;
    other.forms.erase(other.forms.begin() + 1);
    const std::vector<CompareColumn> columns{{"a.json", true, RunWithForms()}, {"b.json", true, other}};
    const std::string text = FormsCompareText(columns);
    // Each column prints latency and then throughput. Here that is 3.00 and 0.50 from a.json,
    // followed by 4.00 and 0.50 from b.json.
    EXPECT_NE(text.find("  vaddps ymm, ymm, ymm     3.00     0.50     4.00     0.50\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  vaddph zmm, zmm, zmm  not run           missing\n"), std::string::npos) << text;
    const auto json = FormsCompareJson(columns);
    // Index 1 of "cells" is the b.json column. In the vaddph group it is missing, and in the
    // vaddps group it carries b.json's latency of 4.0.
    EXPECT_EQ(json[1]["rows"][0]["cells"][1]["status"], "missing");
    EXPECT_EQ(json[0]["rows"][0]["cells"][1]["latency"], 4.0);
    // A single run with no forms gives empty text, so nothing is printed for it.
    EXPECT_TRUE(FormsCompareText({{"c.json", true, RunRecord{}}}).empty());
}

}  // namespace
}  // namespace quintrel
