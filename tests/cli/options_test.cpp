// The command line: what quintrel-cli accepts, what it refuses (usage on
// standard error, exit status 2, nothing on standard output), --help and
// --version, and a standard output that cannot be written.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli_support.h"

namespace quintrel {
namespace {

using test::Cli;
using test::CliResult;

TEST(CliOptions, AcceptedForms) {
    struct Case {
        std::vector<std::string> args;
        CliAction action;
        bool json;
        std::string save;
        std::optional<std::string> load;
    };
    const Case cases[] = {
        {{}, CliAction::Listing, false, "", std::nullopt},
        {{"--json"}, CliAction::Listing, true, "", std::nullopt},
        {{"--load", "a.txt"}, CliAction::Listing, false, "", "a.txt"},
        {{"--load=a.txt", "--json"}, CliAction::Listing, true, "", "a.txt"},
        {{"--json", "--load", "a b.txt"}, CliAction::Listing, true, "", "a b.txt"},
        {{"--load=-dash.txt"}, CliAction::Listing, false, "", "-dash.txt"},
        {{"--benchmark"}, CliAction::Benchmark, false, "", std::nullopt},
        {{"--json", "--benchmark"}, CliAction::Benchmark, true, "", std::nullopt},
        {{"--save", "out.txt"}, CliAction::Save, false, "out.txt", std::nullopt},
        {{"--save=out=1.txt"}, CliAction::Save, false, "out=1.txt", std::nullopt},
        {{"--help"}, CliAction::Help, false, "", std::nullopt},
        {{"-h"}, CliAction::Help, false, "", std::nullopt},
        {{"--version"}, CliAction::Version, false, "", std::nullopt},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += arg + " ";
        SCOPED_TRACE(joined);
        const CliOptions options = ParseCliOptions(c.args);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.json, c.json);
        EXPECT_EQ(options.save_file, c.save);
        EXPECT_EQ(options.load_file, c.load);
    }
}

TEST(CliOptions, QuickAndRepeatGoWithTheBenchmark) {
    struct Case {
        std::vector<std::string> args;
        bool quick;
        int repeat;
    } cases[] = {
        {{"--benchmark"}, false, 1},
        {{"--benchmark", "--quick"}, true, 1},
        {{"--repeat", "5", "--benchmark"}, false, 5},
        {{"--benchmark", "--repeat=7", "--quick", "--json"}, true, 7},
        {{"--benchmark", "--repeat", "1000"}, false, 1000},
    };
    for (const Case& c : cases) {
        const CliOptions options = ParseCliOptions(c.args);
        EXPECT_EQ(options.action, CliAction::Benchmark);
        EXPECT_EQ(options.quick, c.quick);
        EXPECT_EQ(options.repeat, c.repeat);
    }
}

TEST(CliOptions, RefusedWithUsageAndStatus2) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--json", "extra"}, "unexpected argument \"extra\""},
        {{"-"}, "unexpected argument \"-\""},
        {{"--json", "--json"}, "option --json given twice"},
        {{"--load", "a", "--load", "b"}, "option --load given twice"},
        {{"--save"}, "option --save needs a file name"},
        {{"--save", "--json"}, "option --save needs a file name"},
        {{"--save="}, "option --save needs a file name"},
        {{"--load"}, "option --load needs a file name"},
        {{"--json=yes"}, "option --json takes no value"},
        {{"--benchmark", "--load", "a.txt"}, "--load and --benchmark do not go together"},
        {{"--benchmark", "--save", "a.txt"}, "--benchmark and --save go separately"},
        {{"--save", "a.txt", "--load", "b.txt"}, "--save and --load do not go together"},
        {{"--save", "a.txt", "--json"}, "--json has nothing to format with --save"},
        {{"--help", "--json"}, "--help goes with no other option"},
        {{"--version", "--benchmark"}, "--version goes with no other option"},
        {{"--help", "--version"}, "--help and --version go with no other option"},
        {{"--quick"}, "--quick goes with --benchmark or --instructions only"},
        {{"--repeat", "3", "--json"}, "--repeat goes with --benchmark only"},
        {{"--benchmark", "--repeat"}, "option --repeat needs a number of runs (--repeat N)"},
        {{"--benchmark", "--repeat", "0"}, "option --repeat needs a number of runs from 1 to 1000, not \"0\""},
        {{"--benchmark", "--repeat", "1001"}, "option --repeat needs a number of runs from 1 to 1000"},
        {{"--benchmark", "--repeat=3x"}, "option --repeat needs a number of runs from 1 to 1000, not \"3x\""},
        {{"--benchmark", "--repeat="}, "option --repeat needs a number of runs from 1 to 1000"},
        {{"--benchmark", "--quick", "--quick"}, "option --quick given twice"},
        {{"--benchmark", "--repeat", "2", "--repeat", "3"}, "option --repeat given twice"},
        {{"--help", "--quick"}, "--help goes with no other option"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args) joined += arg + " ";
        SCOPED_TRACE(joined);
        test::QuietEnvironment quiet;
        const CliResult result = Cli(c.args, quiet.environment);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("quintrel-cli: " + c.reason)) << result.err;
        EXPECT_NE(result.err.find("\n" + UsageSynopsis()), std::string::npos) << result.err;
        EXPECT_TRUE(result.err.ends_with("Try 'quintrel-cli --help' for more information.\n"));
        EXPECT_TRUE(quiet.priorities->empty()) << "nothing ran";
    }
}

TEST(CliOptions, HelpAndVersion) {
    const CliResult help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, HelpText());
    EXPECT_EQ(help.err, "");
    // Every option the parser knows is in the help, with what it takes.
    for (const OptionSpec& option : CliOptionTable()) {
        std::string entry(option.name);
        if (!option.value_name.empty()) entry += " " + std::string(option.value_name);
        EXPECT_NE(help.out.find(entry), std::string::npos) << entry;
    }
    const CliResult version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quintrel-cli " + std::string(CliVersion()) + "\n");
    EXPECT_EQ(std::string(CliVersion()).find('.'), 1u) << "the project's version, \"0.17\"";
}

// A standard output that cannot take the result (a full disk, a closed
// pipe) is a failure, not a silent success.
TEST(CliOptions, UnwritableOutputFails) {
    std::ostream broken(nullptr);
    std::ostringstream err;
    test::QuietEnvironment quiet;
    EXPECT_EQ(RunCli({"--version"}, broken, err, quiet.environment), 1);
    EXPECT_EQ(err.str(), "quintrel-cli: cannot write to standard output\n");
}

}  // namespace
}  // namespace quintrel
