// The files --benchmark writes after its run (--save-run, --report): looked
// at before anything is measured, and a write that still fails afterwards
// does not lose the results. A read-only file is refused by every writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"
#include "support/ordinary_user.h"

namespace quintrel {
namespace {

using nlohmann::json;
using test::Cli;
using test::CliResult;
using test::Lines;

struct Benchmarked {
    CliResult result;
    std::size_t kernels_run = 0;
};

const RecordedCpuid& Pentium4() {
    static const RecordedCpuid recording = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    return recording;
}

// --benchmark with recording kernels on a recorded Pentium 4.
Benchmarked Benchmark(std::vector<std::string> args) {
    ScopedCpuidSource source(Pentium4());
    KernelResult = KernelResultSlots{};
    test::KernelRecorder recorder;
    const auto table = recorder.Table();
    test::QuietEnvironment quiet;
    quiet.environment.run.kernels = KernelTable(table);
    args.insert(args.begin(), "--benchmark");
    Benchmarked run;
    run.result = Cli(args, quiet.environment);
    run.kernels_run = recorder.Log().size();
    return run;
}

enum class When {
    Before,  // refused before the first kernel: nothing measured, nothing printed
    After,   // the write fails after the run: the results printed, then the failure
    Never,   // written
};

struct Target {
    const char* what;
    std::string path;     // under the test's folder unless absolute
    When when;
    std::string message;  // part of the failure line
};

// Every target a run can be asked to write to, for each of the two options
// and for text and JSON output.
TEST(CliOutputFiles, EveryTargetIsCheckedBeforeTheRunAndNoResultIsLost) {
    test::TempDir dir;
    const std::string d = dir.Path().string();
    test::WriteFile(dir / "file.txt", "old");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink("loop-b", dir / "loop-a");
    std::filesystem::create_symlink("loop-a", dir / "loop-b");
    const Target targets[] = {
        {"a folder that does not exist", d + "/nonexistent/lab-pc.out", When::Before,
         "the folder \"" + d + "/nonexistent\" does not exist"},
        {"a directory", d + "/folder", When::Before, "it is a directory"},
        {"a file taken for a folder", d + "/file.txt/lab-pc.out", When::Before, "is not a folder"},
        {"a chain of links that goes round", d + "/loop-a", When::Before, "too many levels of symbolic links"},
        {"a full device", "/dev/full", When::After, "No space left on device"},
        {"a new file", d + "/new.out", When::Never, ""},
        {"an existing file", d + "/file.txt", When::Never, ""},
    };
    for (const char* option : {"--save-run", "--report"}) {
        for (const Target& target : targets) {
            for (const bool as_json : {false, true}) {
                SCOPED_TRACE(std::string(option) + " " + target.what + (as_json ? " --json" : ""));
                std::vector<std::string> args{option, target.path, "--quick"};
                if (as_json) args.push_back("--json");
                const Benchmarked run = Benchmark(args);
                const std::string& err = run.result.err;
                switch (target.when) {
                    case When::Before:
                        EXPECT_EQ(run.result.status, 1);
                        EXPECT_EQ(run.kernels_run, 0u) << "measured before looking at the file";
                        EXPECT_EQ(run.result.out, "");
                        EXPECT_TRUE(err.starts_with("quintrel-cli: cannot write \"" + target.path + "\": ")) << err;
                        EXPECT_NE(err.find(target.message), std::string::npos) << err;
                        EXPECT_EQ(Lines(err).size(), 1u) << err;
                        break;
                    case When::After: {
                        EXPECT_EQ(run.result.status, 1);
                        EXPECT_EQ(run.kernels_run, 40u);
                        if (as_json) {
                            const json document = json::parse(run.result.out);
                            EXPECT_EQ(document.at("benchmark").at("kernels_run").size(), 40u);
                        } else {
                            EXPECT_NE(run.result.out.find("\nLatency: core cycles per loop iteration"),
                                      std::string::npos)
                                << run.result.out;
                        }
                        const std::vector<std::string> lines = Lines(err);
                        ASSERT_FALSE(lines.empty());
                        EXPECT_TRUE(lines.back().starts_with("quintrel-cli: cannot write \"" + target.path + "\""))
                            << err;
                        EXPECT_NE(lines.back().find(target.message), std::string::npos) << err;
                        EXPECT_TRUE(lines.back().ends_with("(the results went to standard output only)")) << err;
                        break;
                    }
                    case When::Never:
                        EXPECT_EQ(run.result.status, 0) << err;
                        EXPECT_NE(run.result.out, "");
                        EXPECT_NE(test::ReadFile(target.path), "old");
                        break;
                }
            }
        }
    }
}

// One target failing after the run does not keep the other from being
// written; both options on one file would overwrite each other.
TEST(CliOutputFiles, AFailedTargetLeavesTheOtherWritten) {
    test::TempDir dir;
    const std::string report = (dir / "report.html").string();
    const Benchmarked run = Benchmark({"--save-run", "/dev/full", "--report", report});
    EXPECT_EQ(run.result.status, 1);
    EXPECT_NE(test::ReadFile(report).find("<html"), std::string::npos);
    EXPECT_NE(run.result.err.find("quintrel-cli: report written to " + report + "\n"), std::string::npos)
        << run.result.err;
    EXPECT_TRUE(run.result.err.ends_with(
        "quintrel-cli: cannot write \"/dev/full\": write failed: No space left on device (the results went to "
        "standard output only)\n"))
        << run.result.err;

    const CliResult same = Cli({"--benchmark", "--save-run", report, "--report", report});
    EXPECT_EQ(same.status, 2);
    EXPECT_TRUE(same.err.starts_with("quintrel-cli: --save-run and --report name the same file\n")) << same.err;
}

// As an ordinary user a read-only file stays as it is: --save refuses it,
// and --benchmark refuses it before measuring, as cp and a shell
// redirection refuse it.
TEST(CliOutputFiles, AReadOnlyFileIsRefusedByEveryOption) {
    test::TempDir dir;
    const std::filesystem::path read_only = dir / "ro.txt";
    Pentium4();  // read here: the test data may lie where the ordinary user cannot read
    const test::OrdinaryUserRun run = test::RunAsOrdinaryUser(dir.Path(), [&]() -> std::string {
        std::string failures;
        test::WriteFile(read_only, "precious");
        ::chmod(read_only.c_str(), 0444);
        const std::string refusal =
            "quintrel-cli: cannot write \"" + read_only.string() +
            "\": permission denied (the file is read-only; it was left as it was)\n";
        const CliResult saved = Cli({"--save", read_only.string()});
        if (saved.status != 1 || saved.err != refusal || saved.out != "") {
            failures += "--save: status " + std::to_string(saved.status) + ", " + saved.err + saved.out;
        }
        for (const char* option : {"--save-run", "--report"}) {
            const Benchmarked benchmarked = Benchmark({option, read_only.string()});
            if (benchmarked.result.status != 1 || benchmarked.result.err != refusal || benchmarked.kernels_run != 0) {
                failures += std::string(option) + ": status " + std::to_string(benchmarked.result.status) +
                            ", kernels " + std::to_string(benchmarked.kernels_run) + ", " + benchmarked.result.err;
            }
        }
        if (test::ReadFile(read_only) != "precious") failures += "the read-only file changed\n";
        return failures;
    });
    if (!run.ran) GTEST_SKIP() << "cannot run as an ordinary user: " << run.skipped;
    EXPECT_EQ(run.failure, "");
}

}  // namespace
}  // namespace quintrel
