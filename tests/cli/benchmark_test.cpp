// --benchmark through RunCli with recording kernels (nothing of the
// processor's instruction set runs, so every family can run here) on
// recorded processors: the run's gating and order, its tables as text and
// JSON, the progress on standard error, the priority, and stopping by signal.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/benchmark_output.h"
#include "cli_support.h"
#include "cpuinfo/cpuid_source.h"
#include "measure/kernels.h"
#include "platform/interrupt.h"
#include "run/run_file.h"
#include "run/run_record.h"
#include "run/benchmark.h"
#include "run/result_tables.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"

namespace quintrel {
namespace {

using nlohmann::json;
using test::Cli;
using test::CliResult;
using test::Lines;

constexpr std::int64_t kTicks = 2'400'000'000;

struct Processor {
    std::string file;
    FamilyFlags flags;  // MMX, 3DNow!, SSE, SSE2
    std::size_t kernels;
};

const Processor kProcessors[] = {
    {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt", {1, 1, 1, 1}, 46},
    {"GenuineIntel0000F24_P4_Northwood_CPUID.txt", {1, 0, 1, 1}, 40},
    {"AuthenticAMD0000680_K7_Thoroughbred_CPUID.txt", {1, 1, 1, 0}, 27},
    {"AuthenticAMD0000580_K6_Chomper_CPUID.txt", {1, 1, 0, 0}, 17},
    {"GenuineIntel0000480_486_CPUID.txt", {0, 0, 0, 0}, 5},
};

std::string KernelName(KernelId id) { return std::string(FindKernel(id)->name); }

struct BenchmarkRun {
    CliResult result;
    std::vector<KernelId> log;
    std::vector<PriorityClass> priorities;
};

// Runs quintrel-cli --benchmark on a recorded processor with the recording
// kernels; `setup` may change the environment and the recorder first.
BenchmarkRun Benchmark(const std::string& file, std::vector<std::string> args,
              const std::function<void(CliEnvironment&, test::KernelRecorder&)>& setup = {}) {
    const RecordedCpuid recording = test::LoadRecordedCpu(file);
    ScopedCpuidSource source(recording);
    KernelResult = KernelResultSlots{};
    test::KernelRecorder recorder;
    const auto table = recorder.Table();
    test::QuietEnvironment quiet;
    quiet.environment.run.kernels = KernelTable(table);
    quiet.environment.run.measure_tsc_per_second = [] { return kTicks; };
    if (setup) setup(quiet.environment, recorder);
    args.insert(args.begin(), "--benchmark");
    BenchmarkRun run;
    run.result = Cli(args, quiet.environment);
    run.log = recorder.Log();
    run.priorities = *quiet.priorities;
    return run;
}

// The JSON document holds the run as the run module makes it: the gated
// kernels in run order, the seven latency tables with the current figure of
// every slot beside the reference figures, the throughput tables of the
// families present and the counter rate.
TEST(CliBenchmark, JsonHoldsTheRunOfEachProcessor) {
    for (const Processor& processor : kProcessors) {
        SCOPED_TRACE(processor.file);
        const BenchmarkRun run = Benchmark(processor.file, {"--json"});
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        ASSERT_EQ(run.log.size(), processor.kernels);
        EXPECT_EQ(run.priorities,
                  (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle, PriorityClass::Normal}));

        const json document = json::parse(run.result.out);
        EXPECT_EQ(document.at("source"), "this machine");
        EXPECT_FALSE(document.contains("processor"));
        const json& benchmark = document.at("benchmark");
        EXPECT_EQ(benchmark.at("flags"), (json{{"mmx", processor.flags.Mmx == 1},
                                               {"3dnow", processor.flags.ThreeDNow == 1},
                                               {"sse", processor.flags.Sse == 1},
                                               {"sse2", processor.flags.Sse2 == 1}}));
        std::vector<std::string> expected_order;
        for (const KernelEntry* entry : RunSchedule(kKernelTable, processor.flags)) {
            expected_order.emplace_back(entry->name);
        }
        std::vector<std::string> logged;
        for (const KernelId id : run.log) logged.push_back(KernelName(id));
        EXPECT_EQ(logged, expected_order);
        EXPECT_EQ(benchmark.at("kernels_run").get<std::vector<std::string>>(), expected_order);
        EXPECT_EQ(benchmark.at("tsc_per_second"), kTicks);
        EXPECT_EQ(benchmark.at("cycle_source"), "core clock") << "none of these has an invariant counter";
        EXPECT_EQ(benchmark.at("tsc_mhz"), 2400.0);
        EXPECT_EQ(benchmark.at("core_mhz"), 2400.0);
        EXPECT_EQ(benchmark.at("runs"), 1);
        // The one list of the run's warnings: here only the families the
        // processor lacks.
        std::vector<std::string> not_run;
        for (const KernelFamily family : {KernelFamily::Mmx, KernelFamily::ThreeDNow, KernelFamily::Sse,
                                          KernelFamily::Sse2}) {
            if (!processor.flags.Has(family)) {
                not_run.push_back(std::string(FamilyName(family)) +
                                  " not run on this processor: its tables show no figures.");
            }
        }
        EXPECT_EQ(benchmark.at("warnings").get<std::vector<std::string>>(), not_run);
        // The document is the run file of the run as well: --compare reads it.
        const RunRecord record = ParseRunFile(run.result.out, "run.json");
        EXPECT_EQ(record.program, "quintrel-cli");
        EXPECT_EQ(record.processor.vendor, std::string(processor.file).substr(0, 12));
        EXPECT_EQ(RunWarningTexts(record), not_run);

        const auto tables = LatencyTables();
        const json& latency = benchmark.at("latency");
        ASSERT_EQ(latency.size(), tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const LatencyTable& table = tables[t];
            SCOPED_TRACE(std::string(table.title));
            const KernelFamily family = FindKernel(table.rows.front().kernel)->family;
            EXPECT_EQ(latency[t].at("chart"), table.chart);
            EXPECT_EQ(latency[t].at("title"), table.title);
            const bool has_kernel_run = processor.flags.Has(family);
            EXPECT_EQ(latency[t].at("ran"), has_kernel_run);
            ASSERT_EQ(latency[t].at("series").size(), 1 + table.ReferenceSeries().size());
            EXPECT_EQ(latency[t].at("series")[0].at("title"), "Current");
            ASSERT_EQ(latency[t].at("rows").size(), table.rows.size());
            for (std::size_t r = 0; r < table.rows.size(); ++r) {
                const LatencyTableRow& row = table.rows[r];
                const json& actual = latency[t].at("rows")[r];
                EXPECT_EQ(actual.at("label"), row.label);
                EXPECT_EQ(actual.at("kernel"), KernelName(row.kernel));
                const bool ran = std::find(run.log.begin(), run.log.end(), row.kernel) != run.log.end();
                EXPECT_EQ(actual.at("measured"), ran);
                // The recorder takes its slot index + 1 ticks per iteration;
                // the counter is the core clock on these processors, so as
                // many cycles. A slot nothing ran for shows 0 and no figures.
                const int planned = static_cast<int>(SlotIndex(row.kernel)) + 1;
                EXPECT_EQ(actual.at("current"), ran ? planned : 0);
                EXPECT_EQ(actual.at("cycles"), ran ? json(double(planned)) : json(nullptr));
                EXPECT_EQ(actual.at("ticks"), ran ? json(double(planned)) : json(nullptr));
                EXPECT_FALSE(actual.contains("cycles_min")) << "one run: no spread";
                ASSERT_EQ(actual.at("references").size(), static_cast<std::size_t>(table.reference_count));
                for (int i = 0; i < table.reference_count; ++i) {
                    EXPECT_EQ(actual.at("references")[i].at("series"), table.reference_series[i].title);
                    EXPECT_EQ(actual.at("references")[i].at("label"), row.references[i].label);
                    const std::optional<std::int32_t> cycles = row.references[i].cycles;
                    EXPECT_EQ(actual.at("references")[i].at("cycles"), cycles ? json(*cycles) : json(nullptr));
                }
            }
        }

        std::vector<std::string> throughput_titles;
        for (const json& table : benchmark.at("throughput")) {
            throughput_titles.push_back(table.at("title"));
            for (const json& row : table.at("rows")) {
                const KernelEntry* entry = FindKernel(row.at("kernel").get<std::string>());
                ASSERT_NE(entry, nullptr);
                const std::int32_t result = entry->run != nullptr ? static_cast<std::int32_t>(SlotIndex(entry->id)) + 1 : 0;
                EXPECT_EQ(row.at("result"), result);
                EXPECT_EQ(row.at("value"), ThroughputValue(kTicks, double(result)));
            }
        }
        std::vector<std::string> expected_titles;
        for (const ThroughputTable& table : ThroughputTables()) {
            if (processor.flags.Has(table.family)) expected_titles.emplace_back(table.title);
        }
        EXPECT_EQ(throughput_titles, expected_titles);
    }
}

// The text: every latency table with its reference columns (a reference bar
// with a label of its own shows it), a note on a family that did not run,
// the throughput tables of the families present and the counter rate.
TEST(CliBenchmark, TextShowsTheTablesAsTheChartsDo) {
    const BenchmarkRun run = Benchmark("AuthenticAMD0000580_K6_Chomper_CPUID.txt", {});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string& out = run.result.out;
    const std::vector<std::string> lines = Lines(out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Core clock: 2400.0 MHz; counter: 2400.0 MHz; cycles: core clock");
    const auto fsqrt = std::to_string(SlotIndex(KernelId::FpuFsqrt) + 1);
    for (const std::string& expected : {
             std::string("\nLatency: core cycles per loop iteration (Current) and counter ticks per iteration "
                         "(Ticks)\n* the iterations do not depend on each other: throughput, not latency\n"),
             std::string("\nMMX\n           Current     \u00b1  Ticks  P4 (512 Kb cache)  Athlon XP (pm)\n"
                         "  PMULHW       3.0  0.00   3.00"),
             std::string("\nFPU\n"),
             std::string("\n  FADD *      7.0  0.00   7.00            4 (add)         3 (add)\n"),
             std::string("\n3DNOW-Single-precision fpu\n"),
             std::string("\nSSE 64-bit Single-precision fpu  (not run on this processor: it has no SSE)\n"),
             std::string("\n  SQRTPS *        -  -      -                 39\n"),
             std::string("\nSSE2 128-bit Integer  (not run on this processor: it has no SSE2)\n"),
             // The 3DNow! loops beside the Athlon XP's own figures, "-" where
             // none is published.
             std::string("\n  SQRT 24bit      13.0  0.00  13.00              19\n"),
             std::string("\n  DIV 24bit          -     -      -               -\n"),
             std::string("\n  DIV 14bit *     15.0  0.00  15.00               -\n"),
             std::string("\n  PFSUB           16.0  0.00  16.00               4\n"),
             std::string("\nThroughput: millions of iterations per second\n"
                         "Counter ticks per second (TscPerSecond): 2400000000\n"),
         }) {
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n---\n" << out;
    }
    bool fsqrt_row = false;
    for (const std::string& line : lines) {
        if (line.starts_with("  FSQRT ") && line.find(" " + fsqrt + ".0 ") != std::string::npos &&
            line.ends_with("61 (sqrt)       43 (sqrt)")) {
            fsqrt_row = true;
        }
    }
    EXPECT_TRUE(fsqrt_row) << out;
    // Throughput tables: MMX, FPU and 3DNow! only, in the charts' order.
    const std::size_t throughput = out.find("\nThroughput:");
    const std::string tail = out.substr(throughput);
    EXPECT_LT(tail.find("\nMMX\n"), tail.find("\nFPU\n"));
    EXPECT_LT(tail.find("\nFPU\n"), tail.find("\n3DNOW-Single-precision fpu\n"));
    EXPECT_EQ(tail.find("SSE"), std::string::npos);
    EXPECT_NE(tail.find("\n  DIV 24bit         -\n"), std::string::npos) << "no kernel fills that slot";
}

// Progress goes to standard error: one plain line per kernel when it is not
// a terminal, a bar redrawn in place when it is.
TEST(CliBenchmark, ProgressLinesOrBar) {
    const BenchmarkRun plain = Benchmark("GenuineIntel0000480_486_CPUID.txt", {});
    ASSERT_EQ(plain.result.status, 0);
    EXPECT_EQ(Lines(plain.result.err),
              (std::vector<std::string>{"kernel 1/5: FpuFadd", "kernel 2/5: FpuFsub", "kernel 3/5: FpuFmul",
                                        "kernel 4/5: FpuFsqrt", "kernel 5/5: FpuFdiv",
                                        "measuring counter ticks per second (1 s)"}));

    const BenchmarkRun bar = Benchmark("GenuineIntel0000480_486_CPUID.txt", {},
                              [](CliEnvironment& environment, test::KernelRecorder&) {
                                  environment.error_is_terminal = [] { return true; };
                                  environment.error_columns = [] { return 80; };
                              });
    ASSERT_EQ(bar.result.status, 0);
    EXPECT_EQ(bar.result.err,
              "\r[######........................] 1/5 FpuFadd\x1B[K"
              "\r[############..................] 2/5 FpuFsub\x1B[K"
              "\r[##################............] 3/5 FpuFmul\x1B[K"
              "\r[########################......] 4/5 FpuFsqrt\x1B[K"
              "\r[##############################] 5/5 FpuFdiv\x1B[K"
              "\nmeasuring counter ticks per second (1 s)\n");

    // The terminal narrowed to 20 columns during the run: the next redraw fits it.
    auto columns = std::make_shared<int>(80);
    const BenchmarkRun resized = Benchmark("GenuineIntel0000480_486_CPUID.txt", {},
                                  [columns](CliEnvironment& environment, test::KernelRecorder& recorder) {
                                      environment.error_is_terminal = [] { return true; };
                                      environment.error_columns = [columns] { return *columns; };
                                      recorder.SetHook([columns](KernelId) { *columns = 20; });
                                  });
    ASSERT_EQ(resized.result.status, 0);
    EXPECT_TRUE(resized.result.err.starts_with("\r[##........] 1/5 Fp\x1B[K\r")) << resized.result.err;
}

// The Ctrl-C handler learns whether a bar stands without its line end (a
// second Ctrl-C must end that line): told before the bar is first drawn and
// after its line end, once each; plain progress lines never leave one open.
TEST(CliBenchmark, ProgressSaysWhenItsLineIsOpen) {
    const KernelEntry& fadd = *FindKernel(KernelId::FpuFadd);
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "bar" : "lines");
        std::ostringstream err;
        std::vector<std::pair<bool, std::string>> told;  // the state, and what stood on the stream then
        ProgressDisplay progress(err, terminal, [] { return 80; },
                                 [&](bool open) { told.emplace_back(open, err.str()); });
        progress.KernelDone(RunProgress{fadd, 3, 1, 2});
        progress.KernelDone(RunProgress{fadd, 5, 2, 2});
        const std::string bars = err.str();
        progress.MeasuringTickRate();
        progress.Finish();
        if (terminal) {
            EXPECT_EQ(told, (std::vector<std::pair<bool, std::string>>{{true, ""}, {false, bars + "\n"}}));
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
}

// However narrow the terminal, a bar line leaves its last column free, so
// that it never wraps and the carriage return redraws it in place; the count
// stays as long as it fits, and on a wide terminal nothing is left out.
TEST(CliBenchmark, ProgressBarFitsTheTerminal) {
    const std::string name = "Sse2XmmPmuludq";
    for (int columns = 1; columns <= 120; ++columns) {
        for (const int done : {0, 1, 7, 40}) {
            const std::string line = ProgressBarLine(done, 40, name, columns);
            const std::string count = std::to_string(done) + "/40";
            SCOPED_TRACE(std::to_string(columns) + " columns: \"" + line + "\"");
            EXPECT_LE(line.size(), static_cast<std::size_t>(columns - 1));
            if (static_cast<std::size_t>(columns) > count.size()) {
                EXPECT_NE(line.find(count), std::string::npos);
            }
            if (columns >= 60) {
                EXPECT_TRUE(line.ends_with(" " + count + " " + name));
            }
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
    EXPECT_EQ(ProgressBarLine(40, 40, name, 80), "[##############################] 40/40 " + name);
    EXPECT_EQ(ProgressBarLine(20, 40, name, 0), ProgressBarLine(20, 40, name, 80)) << "unknown width: 80";
    EXPECT_EQ(ProgressBarLine(20, 40, name, 30), "[#####.....] 20/40 Sse2XmmPmu");
    EXPECT_EQ(ProgressBarLine(20, 40, name, 20), "[#####.....] 20/40");
    EXPECT_EQ(ProgressBarLine(20, 40, name, 12), "[#..] 20/40");
    EXPECT_EQ(ProgressBarLine(20, 40, name, 6), "20/40");
    EXPECT_EQ(ProgressBarLine(20, 40, name, 5), "");
}

// A signal stops the run at the next kernel boundary (or around the counter
// rate's second): the priority goes back, nothing reaches standard output,
// and the status is 128 + the signal.
TEST(CliBenchmark, SignalStopsTheRunWithoutOutput) {
    const int sigint = InterruptSignalNumber();
    const int sigterm = TerminateSignalNumber();
    const std::vector<PriorityClass> restored{PriorityClass::RealTime, PriorityClass::Idle, PriorityClass::Normal};

    for (const bool json_output : {false, true}) {
        SCOPED_TRACE(json_output ? "--json" : "text");
        const BenchmarkRun run = Benchmark("GenuineIntel0000F24_P4_Northwood_CPUID.txt",
                                  json_output ? std::vector<std::string>{"--json"} : std::vector<std::string>{},
                                  [sigint](CliEnvironment& environment, test::KernelRecorder& recorder) {
                                      auto calls = std::make_shared<int>(0);
                                      recorder.SetHook([calls](KernelId) { ++*calls; });
                                      environment.interruption = [calls, sigint] { return *calls >= 3 ? sigint : 0; };
                                  });
        EXPECT_EQ(run.result.status, 130);
        EXPECT_EQ(run.result.out, "");
        EXPECT_EQ(run.log.size(), 3u) << "the run stops after the kernel during which the signal came";
        EXPECT_TRUE(run.result.err.ends_with("kernel 3/40: MmxPmulhw\n"
                                             "quintrel-cli: interrupted: the benchmark stopped without results\n"))
            << run.result.err;
        EXPECT_EQ(run.priorities, restored);
    }

    // SIGTERM during the one-second counter-rate measurement.
    const BenchmarkRun late = Benchmark("GenuineIntel0000F24_P4_Northwood_CPUID.txt", {},
                               [sigterm](CliEnvironment& environment, test::KernelRecorder&) {
                                   auto caught = std::make_shared<int>(0);
                                   environment.run.measure_tsc_per_second = [caught, sigterm] {
                                       *caught = sigterm;
                                       return kTicks;
                                   };
                                   environment.interruption = [caught] { return *caught; };
                               });
    EXPECT_EQ(late.result.status, 143);
    EXPECT_EQ(late.result.out, "");
    EXPECT_EQ(late.log.size(), 40u);
    EXPECT_EQ(late.priorities, restored);

    // A terminal's bar line is ended before the message.
    const BenchmarkRun bar = Benchmark("GenuineIntel0000480_486_CPUID.txt", {},
                              [sigint](CliEnvironment& environment, test::KernelRecorder&) {
                                  environment.error_is_terminal = [] { return true; };
                                  environment.error_columns = [] { return 80; };
                                  environment.interruption = [sigint] { return sigint; };
                              });
    EXPECT_EQ(bar.result.status, 130);
    EXPECT_EQ(bar.result.err,
              "\r[######........................] 1/5 FpuFadd\x1B[K\n"
              "quintrel-cli: interrupted: the benchmark stopped without results\n");
}

// An error inside the run: one line, status 1, the priority put back.
TEST(CliBenchmark, FailureInsideTheRunRestoresThePriority) {
    const BenchmarkRun run = Benchmark("GenuineIntel0000F24_P4_Northwood_CPUID.txt", {"--json"},
                              [](CliEnvironment&, test::KernelRecorder& recorder) {
                                  recorder.SetHook([](KernelId id) {
                                      if (id == KernelId::FpuFdiv) throw std::runtime_error("kernel fault");
                                  });
                              });
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.out, "");
    EXPECT_TRUE(run.result.err.ends_with("\nquintrel-cli: kernel fault\n")) << run.result.err;
    EXPECT_EQ(run.priorities,
              (std::vector<PriorityClass>{PriorityClass::RealTime, PriorityClass::Idle, PriorityClass::Normal}));
}

}  // namespace
}  // namespace quintrel

namespace quintrel {
namespace {

// --quick --repeat 3: each figure the median of three runs, with the spread;
// the quick differencing takes the recorder's ticks per iteration exactly.
TEST(CliBenchmark, RepeatShowsTheMedianWithItsSpread) {
    int paddd_runs = 0;
    const BenchmarkRun run = Benchmark("AuthenticAMD0000580_K6_Chomper_CPUID.txt", {"--quick", "--repeat", "3", "--json"},
                                       [&](CliEnvironment&, test::KernelRecorder& recorder) {
                                           recorder.SetHook([&recorder, &paddd_runs](KernelId id) {
                                               if (id == KernelId::MmxPaddd) {
                                                   const int figures[] = {9, 2, 4};
                                                   recorder.SetResult(id, figures[paddd_runs++ % 3]);
                                               }
                                           });
                                       });
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(paddd_runs, 3);
    const json benchmark = json::parse(run.result.out).at("benchmark");
    EXPECT_EQ(benchmark.at("runs"), 3);
    const json& paddd = benchmark.at("latency")[0].at("rows")[4];
    ASSERT_EQ(paddd.at("kernel"), "MmxPaddd");
    EXPECT_EQ(paddd.at("cycles"), 4.0);
    EXPECT_EQ(paddd.at("cycles_min"), 2.0);
    EXPECT_EQ(paddd.at("cycles_max"), 9.0);
    EXPECT_EQ(benchmark.at("latency")[2].at("rows")[0].at("cycles_min"), nullptr) << "SSE did not run";

    const BenchmarkRun text = Benchmark("GenuineIntel0000480_486_CPUID.txt", {"--repeat=2"});
    ASSERT_EQ(text.result.status, 0) << text.result.err;
    EXPECT_NE(text.result.out.find("Each figure is the median of 2 runs"), std::string::npos) << text.result.out;
    EXPECT_NE(text.result.out.find("  FSQRT      10.0  0.00  10.00  10.0-10.0"), std::string::npos) << text.result.out;
}

// The run says so beside its results when it could not raise its priority.
TEST(CliBenchmark, WarnsWhenThePriorityStayedLow) {
    const BenchmarkRun run = Benchmark("GenuineIntel0000480_486_CPUID.txt", {},
                                       [](CliEnvironment& environment, test::KernelRecorder&) {
                                           environment.run.priority_raised = [] { return false; };
                                       });
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    // The warnings stand between the clock line and the tables, the same
    // list the report and the JSON give.
    const std::vector<std::string> lines = Lines(run.result.out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Warning: MMX not run on this processor: its tables show no figures.") << run.result.out;
    EXPECT_TRUE(lines[5].starts_with("Warning: The run could not raise its priority")) << run.result.out;
}

}  // namespace
}  // namespace quintrel

namespace quintrel {
namespace {

// How the samples went, in the text and the JSON: the processor the run
// kept to, the spread, a second speed below its table, a kernel without a
// figure named with the reason.
TEST(CliBenchmark, SamplesSpreadTwoSpeedsAndMissingFiguresAreShown) {
    RunOutcome report;
    report.state.Flags = FamilyFlags{1, 0, 1, 1};
    KernelFiguresTable& figures = report.state.Figures;
    figures.runs = 1;
    figures.logical_processor = 2;
    figures.core_type = "efficient";
    figures.samples = 1000;
    figures.left_out = 30;
    const KernelFigures& sqrtss = figures[KernelId::SseSqrtss] = test::TwoSpeedSqrtss(4.96, 5.04, 500, 30);
    KernelFigures& sqrtsd = figures[KernelId::Sse2Sqrtsd];
    sqrtsd.samples = 500;
    sqrtsd.left_out = 0;
    sqrtsd.fault = "all 500 samples read less than the 1.00 cycles per iteration the loop takes at least";

    const std::string text = BenchmarkText(report);
    for (const std::string& expected : {
             std::string("\nWarning: Sse2Sqrtsd has no figure: all 500 samples read less than the 1.00 cycles per "
                         "iteration the loop takes at least.\n"),
             std::string("\nLogical processor: 2 (efficient core); samples left out: 30 of 1000\n"),
             std::string("\n  SQRTSS        5.0  0.07   2.83"),
             std::string("\n  SQRTSS: two speeds: 4.97 and 11.9 cycles; the slower one after an interruption\n"),
             std::string("\n  SQRTSD: no figure: all 500 samples read less than"),
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
    }

    const json benchmark = BenchmarkJson(report);
    EXPECT_EQ(benchmark.at("logical_processor"), 2);
    EXPECT_EQ(benchmark.at("core_type"), "efficient");
    EXPECT_EQ(benchmark.at("samples"), 1000);
    EXPECT_EQ(benchmark.at("left_out"), 30);
    bool seen_sqrtss = false, seen_sqrtsd = false;
    for (const json& table : benchmark.at("latency")) {
        for (const json& row : table.at("rows")) {
            if (row.at("kernel") == "SseSqrtss") {
                seen_sqrtss = true;
                EXPECT_EQ(row.at("spread"), (json{{"low", 4.96}, {"high", 5.04}}));
                EXPECT_EQ(row.at("left_out"), 30);
                EXPECT_EQ(row.at("note"), sqrtss.note);
            }
            if (row.at("kernel") == "Sse2Sqrtsd") {
                seen_sqrtsd = true;
                EXPECT_EQ(row.at("cycles"), nullptr);
                EXPECT_EQ(row.at("spread"), nullptr);
                EXPECT_EQ(row.at("note"), nullptr);
            }
        }
    }
    EXPECT_TRUE(seen_sqrtss && seen_sqrtsd);
}

}  // namespace
}  // namespace quintrel
