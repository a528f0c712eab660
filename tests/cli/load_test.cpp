// Where --load reads a recording from, and what it accepts: standard input,
// pipes, a byte-order mark, and a highest leaf with its top bit set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <thread>

#include "cli_support.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

using test::Cli;
using test::CliResult;
using test::ProgramResult;
using test::RunProgram;

const char kRecording[] = "cpuid/GenuineIntel0000F24_P4_Northwood_CPUID.txt";

// The listing of `text` read from the file `path`, with its closing note
// naming `name` instead.
std::string ListingNamed(const std::string& listing, const std::string& path, const std::string& name) {
    const std::string note = "Processor recorded in " + path + ".";
    std::string renamed = listing;
    const auto at = renamed.find(note);
    EXPECT_NE(at, std::string::npos) << listing;
    if (at != std::string::npos) renamed.replace(at, note.size(), "Processor recorded in " + name + ".");
    return renamed;
}

TEST(CliLoad, StandardInputAndPipesReadAsAFile) {
    const std::string file = test::DataPath(kRecording).string();
    const std::string text = test::ReadFile(file);
    const CliResult from_file = Cli({"--load", file});
    ASSERT_EQ(from_file.status, 0) << from_file.err;

    // "--load -" through the program's own standard input.
    std::istringstream input(text);
    test::QuietEnvironment quiet;
    quiet.environment.input = &input;
    const CliResult from_stdin = Cli({"--load", "-"}, quiet.environment);
    EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
    EXPECT_EQ(from_stdin.out, ListingNamed(from_file.out, file, "standard input"));

    // A FIFO, as a process substitution gives one.
    test::TempDir dir;
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { test::WriteFile(fifo, text); });
    const CliResult from_fifo = Cli({"--load", fifo});
    writer.join();
    EXPECT_EQ(from_fifo.status, 0) << from_fifo.err;
    EXPECT_EQ(from_fifo.out, ListingNamed(from_file.out, file, fifo));

    // The program itself, its standard input a pipe.
    for (const std::string name : {"-", "/dev/stdin"}) {
        SCOPED_TRACE(name);
        const ProgramResult program = RunProgram({"--load", name}, {}, 0, text);
        EXPECT_EQ(program.exit_status, 0) << program.err;
        EXPECT_EQ(program.out, ListingNamed(from_file.out, file, name == "-" ? "standard input" : name));
    }
}

// "--save -" is the counterpart of "--load -": the recording on standard
// output, read back as it is.
TEST(CliLoad, SaveToStandardOutputLoadsBack) {
    const CliResult saved = Cli({"--save", "-"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(saved.out.starts_with("# processor: ")) << saved.out;
    EXPECT_TRUE(saved.err.starts_with("Saved ") && saved.err.ends_with(" to standard output.\n")) << saved.err;
    std::istringstream input(saved.out);
    test::QuietEnvironment quiet;
    quiet.environment.input = &input;
    const CliResult loaded = Cli({"--load", "-"}, quiet.environment);
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("\nProcessor recorded in standard input.\n"), std::string::npos) << loaded.out;
}

TEST(CliLoad, AStreamKeepsTheSizeLimit) {
    // Comment lines, so that only the size can be the fault.
    std::string huge;
    while (huge.size() <= 2u * 1024 * 1024) huge += "# padding padding padding padding padding padding\n";
    std::istringstream input(huge);
    test::QuietEnvironment quiet;
    quiet.environment.input = &input;
    const CliResult result = Cli({"--load", "-"}, quiet.environment);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quintrel-cli: standard input: too large for a CPUID recording (more than 1048576 bytes)\n");

    const ProgramResult program = RunProgram({"--load", "/dev/stdin"}, {}, 0, huge);
    EXPECT_EQ(program.exit_status, 1);
    EXPECT_EQ(program.err, "quintrel-cli: /dev/stdin: too large for a CPUID recording (more than 1048576 bytes)\n");
}

TEST(CliLoad, AByteOrderMarkIsAccepted) {
    const std::string file = test::DataPath(kRecording).string();
    const CliResult plain = Cli({"--load", file});
    ASSERT_EQ(plain.status, 0) << plain.err;
    test::TempDir dir;
    const std::string marked = (dir / "marked.txt").string();
    test::WriteFile(marked, "\xEF\xBB\xBF" + test::ReadFile(file));
    const CliResult result = Cli({"--load", marked});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, ListingNamed(plain.out, file, marked));
}

TEST(CliLoad, AHighestLeafWithItsTopBitSetIsUnsigned) {
    test::TempDir dir;
    const std::string file = (dir / "top.txt").string();
    test::WriteFile(file,
                    "CPUID 00000000: FFFFFFFF-756E6547-6C65746E-49656E69\n"
                    "CPUID 00000001: 00000F24-00010809-00000000-3FEBFBFF\n");
    const CliResult result = Cli({"--load", file});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("\nLevel:                4294967295\n"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace quintrel
