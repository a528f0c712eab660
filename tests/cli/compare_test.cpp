// Run files in quintrel-cli: --compare of two recorded files (text and
// JSON), --save-run and --report after a benchmark of recording kernels,
// and bad files and options.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "cpuinfo/cpuid_source.h"
#include "run/run_file.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"

namespace quintrel {
namespace {

using nlohmann::json;
using test::Cli;
using test::CliResult;

std::string RunFileOf(const std::string& name) { return std::string(QUINTREL_TEST_DATA) + "/runs/" + name; }

// The line of a table whose first word is `label`, after the line `title`.
std::string RowOf(const std::string& text, const std::string& title, const std::string& label) {
    const std::vector<std::string> lines = test::Lines(text);
    bool in_table = false;
    for (const std::string& line : lines) {
        if (line == title) in_table = true;
        if (in_table && line.rfind("  " + label + " ", 0) == 0) return line;
    }
    return "(no row " + label + " under " + title + ")";
}

std::string Squeezed(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' && (!out.empty() && out.back() == ' ')) continue;
        out += c;
    }
    return out;
}

TEST(CliCompare, TwoRecordedRunsSideBySide) {
    const CliResult result = Cli({"--compare", RunFileOf("turin-vm.json"), RunFileOf("pentium4-northwood.json")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string& out = result.out;
    EXPECT_NE(out.find("[2]  " + RunFileOf("pentium4-northwood.json") +
                       "  Intel(R) Pentium(R) 4 CPU 1.60GHz [0000F24], 2026-11-30, cycles: core clock, core 1600 MHz, "
                       "median of 3 runs"),
              std::string::npos)
        << out;
    // Each figure with its ratio to the first column.
    EXPECT_EQ(Squeezed(RowOf(out, "FPU", "FSQRT")), " FSQRT 23.0 61.0 (2.65)");
    EXPECT_EQ(Squeezed(RowOf(out, "MMX", "PMULHW")), " PMULHW 1.0 6.0 (6.00)");
    // No ratio to a first column of 0.
    EXPECT_EQ(Squeezed(RowOf(out, "MMX", "PSUBB")), " PSUBB 0.0 2.0");
    // The second run gives DIVPSS another label, lacks ADDPD and did not run 3DNow!.
    EXPECT_EQ(Squeezed(RowOf(out, "SSE 64-bit Single-precision fpu", "DIVPSS")), " DIVPSS 6.0 mismatch");
    EXPECT_EQ(Squeezed(RowOf(out, "SSE2 64-bit Double-precision fpu", "ADDPD")), " ADDPD 1.0 missing");
    EXPECT_EQ(Squeezed(RowOf(out, "3DNOW-Single-precision fpu", "PFMUL")), " PFMUL not run not run");
    EXPECT_NE(out.find("Kernels this program does not know (left out): run 2: AvxVaddps"), std::string::npos);
}

TEST(CliCompare, JsonGivesStatusFiguresAndRatios) {
    const CliResult result = Cli({"--compare", RunFileOf("turin-vm.json"), RunFileOf("pentium4-northwood.json"), "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const json document = json::parse(result.out);
    EXPECT_EQ(document["source"], "comparison");
    const json& compare = document["compare"];
    ASSERT_EQ(compare["runs"].size(), 2u);
    EXPECT_EQ(compare["runs"][0]["processor"]["codename"], "Turin");
    EXPECT_EQ(compare["runs"][0]["processor"]["microarchitecture"], "Zen 5");
    EXPECT_EQ(compare["runs"][1]["processor"]["codename"], "Northwood");
    EXPECT_EQ(compare["runs"][1]["processor"]["hypervisor"], "");
    EXPECT_EQ(compare["runs"][1]["cycle_source"], "core clock");
    const json& fsqrt = compare["latency"][1]["rows"][0];
    EXPECT_EQ(fsqrt["kernel"], "FpuFsqrt");
    EXPECT_EQ(fsqrt["cells"][0]["status"], "measured");
    EXPECT_DOUBLE_EQ(fsqrt["cells"][1]["cycles"].get<double>(), 61.04);
    EXPECT_DOUBLE_EQ(fsqrt["cells"][1]["cycles_min"].get<double>(), 61.0);
    EXPECT_DOUBLE_EQ(fsqrt["cells"][1]["ratio"].get<double>(), 61.04 / 23.0);
    EXPECT_EQ(fsqrt["references"][0]["cycles"], 61);
    const json& addpd = compare["latency"][6]["rows"][9];
    EXPECT_EQ(addpd["label"], "ADDPD");
    EXPECT_EQ(addpd["cells"][1]["status"], "missing");
    EXPECT_TRUE(addpd["cells"][1]["cycles"].is_null());
    EXPECT_EQ(compare["unknown_kernels"], json::array({"run 2: AvxVaddps"}));
}

// The benchmark with recording kernels on a recorded Pentium 4: every kernel
// stores its slot index + 1 as ticks per iteration.
struct Benchmarked {
    CliResult result;
    std::vector<KernelId> log;
};

Benchmarked Benchmark(std::vector<std::string> args) {
    const RecordedCpuid recording = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    ScopedCpuidSource source(recording);
    KernelResult = KernelResultSlots{};
    test::KernelRecorder recorder;
    const auto table = recorder.Table();
    test::QuietEnvironment quiet;
    quiet.environment.run.kernels = KernelTable(table);
    quiet.environment.run.measure_tsc_per_second = [] { return std::int64_t{1'600'000'000}; };
    args.insert(args.begin(), "--benchmark");
    Benchmarked run;
    run.result = Cli(args, quiet.environment);
    run.log = recorder.Log();
    return run;
}

TEST(CliCompare, BenchmarkSavesItsRunAndLeadsTheComparison) {
    test::TempDir dir;
    const std::string saved = (dir / "mine.json").string();
    const std::string report = (dir / "mine.html").string();
    const Benchmarked run =
        Benchmark({"--save-run", saved, "--report", report, "--compare", RunFileOf("pentium4-northwood.json")});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_NE(run.result.err.find("run saved to " + saved), std::string::npos);

    const RunRecord mine = LoadRunFile(saved);
    EXPECT_EQ(mine.program, "quintrel-cli");
    EXPECT_EQ(mine.date, "2026-01-02");
    EXPECT_EQ(mine.processor.vendor, "GenuineIntel");
    EXPECT_EQ(mine.processor.signature, "0000F24");
    EXPECT_EQ(mine.processor.codename, "Northwood");
    EXPECT_EQ(mine.clock.tsc_per_second, 1'600'000'000);
    EXPECT_EQ(mine.kernels.size(), 46u);
    // The Pentium 4 has no 3DNow!: those kernels are listed as not run.
    EXPECT_FALSE(mine.Find(KernelId::ThreeDNowPfadd)->ran);
    EXPECT_EQ(*mine.Find(KernelId::FpuFsqrt)->ticks, static_cast<double>(SlotIndex(KernelId::FpuFsqrt) + 1));

    // The live run is column 1, the file column 2.
    EXPECT_NE(run.result.out.find("[1]  this machine"), std::string::npos) << run.result.out;
    const std::string fsqrt = std::to_string(SlotIndex(KernelId::FpuFsqrt) + 1) + ".0";
    EXPECT_NE(RowOf(run.result.out, "Latency: core cycles per loop iteration", "FSQRT").find(fsqrt), std::string::npos);

    const std::string html = test::ReadFile(report);
    EXPECT_NE(html.find("<title>Quintrel report: "), std::string::npos);
    EXPECT_NE(html.find("Intel(R) Pentium(R) 4 CPU 1.60GHz"), std::string::npos);
    EXPECT_NE(html.find("3DNow! not run on this processor"), std::string::npos);
}

// What --benchmark --json writes, --compare reads; the JSON, the text and
// the report name the same warnings.
TEST(CliCompare, TheBenchmarkJsonIsARunFile) {
    test::TempDir dir;
    const Benchmarked run = Benchmark({"--json"});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string saved = (dir / "run.json").string();
    test::WriteFile(dir / "run.json", run.result.out);
    const CliResult compared = Cli({"--compare", saved, saved});
    ASSERT_EQ(compared.status, 0) << compared.err;
    const std::string fsqrt = std::to_string(SlotIndex(KernelId::FpuFsqrt) + 1) + ".0";
    EXPECT_NE(RowOf(compared.out, "Latency: core cycles per loop iteration", "FSQRT").find(fsqrt), std::string::npos)
        << compared.out;

    const json warnings = json::parse(run.result.out).at("benchmark").at("warnings");
    ASSERT_EQ(warnings, json::array({"3DNow! not run on this processor: its tables show no figures."}));
    const std::string report = (dir / "mine.html").string();
    const Benchmarked text = Benchmark({"--report", report});
    ASSERT_EQ(text.result.status, 0) << text.result.err;
    EXPECT_NE(text.result.out.find("Warning: " + warnings[0].get<std::string>()), std::string::npos);
    EXPECT_NE(test::ReadFile(report).find("<li>" + warnings[0].get<std::string>() + "</li>"), std::string::npos);
}

TEST(CliCompare, BadFilesFailBeforeTheRun) {
    test::TempDir dir;
    test::WriteFile(dir / "newer.json", R"({"format": "quintrel-run", "version": 7})");
    const std::string newer = (dir / "newer.json").string();
    const Benchmarked run = Benchmark({"--compare", newer});
    EXPECT_EQ(run.result.status, 1);
    EXPECT_TRUE(run.log.empty()) << "the benchmark ran before the file was read";
    EXPECT_EQ(run.result.err, "quintrel-cli: " + newer +
                                  ": format version 7 is newer than this program reads (up to 1): a later Quintrel "
                                  "wrote it\n");
    EXPECT_EQ(run.result.out, "");

    const CliResult missing = Cli({"--compare", RunFileOf("turin-vm.json"), (dir / "absent.json").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "quintrel-cli: " + (dir / "absent.json").string() + ": no such file\n");

    std::filesystem::create_symlink("loop-b.json", dir / "loop-a.json");
    std::filesystem::create_symlink("loop-a.json", dir / "loop-b.json");
    const CliResult loop = Cli({"--compare", (dir / "loop-a.json").string()});
    EXPECT_EQ(loop.status, 1);
    EXPECT_EQ(loop.err, "quintrel-cli: " + (dir / "loop-a.json").string() + ": too many levels of symbolic links\n");
}

// "--compare -" reads one run file from standard input, as "--load -" reads
// a recording; it names the column "standard input".
TEST(CliCompare, StandardInputIsOneRunFile) {
    std::istringstream input(test::ReadFile(RunFileOf("pentium4-northwood.json")));
    test::QuietEnvironment quiet;
    quiet.environment.input = &input;
    const CliResult piped = Cli({"--compare", RunFileOf("turin-vm.json"), "-"}, quiet.environment);
    ASSERT_EQ(piped.status, 0) << piped.err;
    const CliResult named = Cli({"--compare", RunFileOf("turin-vm.json"), RunFileOf("pentium4-northwood.json")});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_NE(piped.out.find("\n  [2]  standard input"), std::string::npos) << piped.out;
    // The tables are those of the file read by name.
    EXPECT_EQ(piped.out.substr(piped.out.find("\nLatency:")), named.out.substr(named.out.find("\nLatency:")));

    std::istringstream empty("");
    quiet.environment.input = &empty;
    const CliResult nothing = Cli({"--compare=-"}, quiet.environment);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_TRUE(nothing.err.starts_with("quintrel-cli: standard input: ")) << nothing.err;

    const CliResult twice = Cli({"--compare", "-", "-"});
    EXPECT_EQ(twice.status, 2);
    EXPECT_TRUE(twice.err.starts_with("quintrel-cli: option --compare reads standard input (-) only once\n"))
        << twice.err;
}

// A ratio is that of the figures shown beside each other: the first column
// shows one decimal, and "6.0 (6.04)" beside a "1.0" that was 0.996 would
// not add up for the reader.
TEST(CliCompare, RatiosAreThoseOfTheShownFigures) {
    struct Case {
        double first;      // PMULHW of column 1
        double second;     // PMULHW of column 2
        const char* cell;  // column 2 as shown
    };
    const Case cases[] = {
        {1.0, 6.04, "6.0 (6.00)"},
        {0.96, 3.0, "3.0 (3.00)"},
        {2.04, 6.96, "7.0 (3.50)"},
        {0.04, 2.0, "2.0"},  // shown as 0.0: no ratio
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        for (const auto& [file, cycles] : {std::pair{"first.json", c.first}, std::pair{"second.json", c.second}}) {
            json run = json::parse(test::ReadFile(RunFileOf("turin-vm.json")));
            for (json& kernel : run["kernels"]) {
                if (kernel["kernel"] == "MmxPmulhw") kernel["cycles"] = cycles;
            }
            test::WriteFile(dir / file, run.dump());
        }
        const CliResult result = Cli({"--compare", (dir / "first.json").string(), (dir / "second.json").string()});
        ASSERT_EQ(result.status, 0) << result.err;
        char first_shown[16];
        std::snprintf(first_shown, sizeof first_shown, "%.1f", c.first);
        EXPECT_EQ(Squeezed(RowOf(result.out, "MMX", "PMULHW")), std::string(" PMULHW ") + first_shown + " " + c.cell);
    }
}

TEST(CliCompare, OptionsThatDoNotGoTogether) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--compare"},
        {"--save-run", "x.json"},
        {"--report", "x.html"},
        {"--compare", "a.json", "--save", "b.txt"},
        {"--compare", "a.json", "--load", "b.txt"},
        {"--benchmark", "--save-run", "a.json", "--save-run", "b.json"},
        {"--help", "--compare", "a.json"},
    };
    for (const auto& args : wrong) {
        const CliResult result = Cli(args);
        EXPECT_EQ(result.status, 2) << args.front() << " " << args.back();
        EXPECT_EQ(result.out, "");
    }
}

}  // namespace
}  // namespace quintrel
