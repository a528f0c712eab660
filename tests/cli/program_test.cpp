// The quintrel-cli program itself: exit statuses, a --save/--load round trip
// against the live listing, and Ctrl-C during --benchmark.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/options.h"
#include "cli_support.h"
#include "platform/interrupt.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

using nlohmann::json;
using test::Lines;
using test::ProgramResult;
using test::RunProgram;

TEST(CliProgram, ExitStatuses) {
    test::TempDir dir;
    test::WriteFile(dir / "cut.txt", "CPUID 00000000: 00000002-756E6547-6C65\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        bool output;       // something on standard output
        std::string err;   // how standard error starts ("" for nothing)
    };
    const Case cases[] = {
        {{"--version"}, 0, true, ""},
        {{"--help"}, 0, true, ""},
        {{"--load", test::DataPath("cpuid/GenuineIntel0000517_P5_CPUID.txt").string()}, 0, true, ""},
        {{"--bogus"}, 2, false, "quintrel-cli: unknown option --bogus\nUsage: quintrel-cli"},
        {{"stray"}, 2, false, "quintrel-cli: unexpected argument \"stray\"\nUsage: quintrel-cli"},
        {{"--load", "x", "--benchmark"}, 2, false, "quintrel-cli: --load and --benchmark do not go together"},
        {{"--load", (dir / "cut.txt").string()}, 1, false,
         "quintrel-cli: " + (dir / "cut.txt").string() + ":1: bad register value"},
        {{"--load", (dir / "none.txt").string(), "--json"}, 1, false,
         "quintrel-cli: " + (dir / "none.txt").string() + ": no such file"},
        {{"--save", (dir / "no" / "dir.txt").string()}, 1, false, "quintrel-cli: cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ProgramResult result = RunProgram(c.args);
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exit_status, c.status) << result.err;
        EXPECT_EQ(!result.out.empty(), c.output) << result.out;
        EXPECT_TRUE(result.err.starts_with(c.err)) << result.err;
        if (c.status == 1) {
            EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        }
    }
}

// Saved by the program and loaded by it again, this processor lists as the
// live listing does (the live one measures the clock: about a second).
TEST(CliProgram, SaveThenLoadReproducesTheLiveListing) {
    test::TempDir dir;
    const std::string file = (dir / "this.txt").string();
    const ProgramResult saved = RunProgram({"--save", file});
    ASSERT_EQ(saved.exit_status, 0) << saved.err;
    const ProgramResult loaded = RunProgram({"--load", file, "--json"});
    const ProgramResult live = RunProgram({"--json"});
    ASSERT_EQ(loaded.exit_status, 0) << loaded.err;
    ASSERT_EQ(live.exit_status, 0) << live.err;
    EXPECT_EQ(live.err, "");

    const json loaded_processor = json::parse(loaded.out).at("processor");
    const json live_processor = json::parse(live.out).at("processor");
    std::set<std::string> left_out;
    for (const json& key : loaded_processor.at("left_out")) left_out.insert(key.get<std::string>());
    json live_rows = json::array();
    for (const json& row : live_processor.at("rows")) {
        if (!left_out.count(row.at("key").get<std::string>())) live_rows.push_back(row);
    }
    EXPECT_EQ(live_rows, loaded_processor.at("rows"));
    EXPECT_EQ(live_processor.at("features"), loaded_processor.at("features"));
    EXPECT_GT(live_processor.at("clock").at("mhz").get<double>(), 0.0);
    EXPECT_FALSE(live_processor.at("version_line").get<std::string>().empty());
}

// The name given to --save is the user's: a link is followed and stays a
// link, and /dev/stdout gets the recording alone, the confirmation going to
// standard error.
TEST(CliProgram, SaveFollowsTheUsersLinksAndWritesIntoStandardOutput) {
    test::TempDir dir;
    test::WriteFile(dir / "mine.txt", "old");
    std::filesystem::create_symlink("mine.txt", dir / "link.txt");
    const ProgramResult through_link = RunProgram({"--save", (dir / "link.txt").string()});
    ASSERT_EQ(through_link.exit_status, 0) << through_link.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    const std::string recording = test::ReadFile(dir / "mine.txt");
    EXPECT_TRUE(recording.starts_with("# processor: ")) << recording;

    const ProgramResult to_stdout = RunProgram({"--save", "/dev/stdout"});
    ASSERT_EQ(to_stdout.exit_status, 0) << to_stdout.err;
    EXPECT_TRUE(to_stdout.out.starts_with("# processor: ")) << to_stdout.out;
    EXPECT_EQ(Lines(to_stdout.out).size(), Lines(recording).size()) << to_stdout.out;
    EXPECT_TRUE(to_stdout.err.starts_with("Saved ")) << to_stdout.err;
    EXPECT_TRUE(to_stdout.err.ends_with(" to /dev/stdout.\n")) << to_stdout.err;
    EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));
}

// Ctrl-C after the first kernel: the run stops at the next kernel boundary
// and the program exits with 130 and nothing on standard output. It exits
// by itself (the handler only notes the signal), not killed by it.
TEST(CliProgram, CtrlCStopsTheBenchmark) {
    const ProgramResult result = RunProgram({"--benchmark", "--json"}, "kernel 1/", InterruptSignalNumber());
    ASSERT_TRUE(result.exited) << "killed by signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.exit_status, 130) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("kernel 1/")) << result.err;
    EXPECT_TRUE(result.err.ends_with("quintrel-cli: interrupted: the benchmark stopped without results\n"))
        << result.err;
    // How many kernels still run depends on how soon this busy machine lets
    // the signal through; the run must not have come to its end.
    const std::vector<std::string> lines = Lines(result.err);
    ASSERT_GE(lines.size(), 2u) << result.err;
    const std::string& last_kernel = lines[lines.size() - 2];
    const auto slash = last_kernel.find('/');
    const auto colon = last_kernel.find(':');
    ASSERT_TRUE(last_kernel.starts_with("kernel ") && slash != std::string::npos && colon != std::string::npos)
        << result.err;
    EXPECT_LT(std::stoi(last_kernel.substr(7, slash - 7)), std::stoi(last_kernel.substr(slash + 1, colon - slash - 1)))
        << "the benchmark ran to its end:\n" << result.err;
}

}  // namespace
}  // namespace quintrel
