// --load with a file that is missing, unreadable or not a recording: one line
// naming the file (and the line), exit status 1, nothing on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_support.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

using test::Cli;
using test::CliResult;
using test::Lines;

struct BadFile {
    std::string name;
    std::string content;        // written to the file, unless special
    std::string message_start;  // after "quintrel-cli: <path>"
};

constexpr char kBinary[] = "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n\x7F" "ELF\0\0";

TEST(CliMalformed, LoadFailsWithOneLineNamingFileAndLine) {
    test::TempDir dir;
    const std::string good = test::ReadFile(test::DataPath("cpuid/GenuineIntel0000F24_P4_Northwood_CPUID.txt"));
    const BadFile files[] = {
        {"truncated.txt", "# cut short\nCPUID 00000000: 00000002-756E6547-6C65746E-49656E69\nCPUID 00000001: 00000F24-0001",
         ":3: bad register value"},
        {"bad-hex.txt", "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\nCPUID 00000001: 00000G24-00010809-00000000-3FEBFBFF\n",
         ":2: bad register value"},
        {"bad-leaf.txt", "# x\n\nCPUID 0000001: 00000F24-00010809-00000000-3FEBFBFF\n", ":3: bad leaf number"},
        {"long-leaf.txt", "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\nCPUID 000000001: 00000F24-00010809-00000000-3FEBFBFF\n",
         ":2: bad leaf number"},
        {"suffixed-leaf.txt", "CPUID 80000001h: 00000000-00000000-00000000-00000000\n", ":1: bad leaf number"},
        {"no-leaf-0.txt", "# leaf 0 cut off\nCPUID 00000001: 00000F24-00010809-00000000-3FEBFBFF\n",
         ": no leaf 0: vendor and highest leaf unknown"},
        {"not-cpuid.txt", "hello\n", ":1: expected a line starting with CPUID"},
        {"binary.txt", std::string(kBinary, sizeof kBinary - 1),
         ":2: binary data"},
        {"empty.txt", "", ": no CPUID lines"},
        {"comments-only.txt", "# nothing else\n", ": no CPUID lines"},
    };
    for (const BadFile& file : files) test::WriteFile(dir / file.name, file.content);
    // A sparse file of 100 MB: refused by its size before anything is read.
    { test::WriteFile(dir / "huge.txt", good); }
    std::filesystem::resize_file(dir / "huge.txt", 100u * 1024 * 1024);

    struct Case {
        std::string path;
        std::string message_start;
    };
    std::vector<Case> cases;
    for (const BadFile& file : files) cases.push_back({(dir / file.name).string(), file.message_start});
    cases.push_back({(dir / "huge.txt").string(), ": too large for a CPUID recording (104857600 bytes)"});
    cases.push_back({(dir / "missing.txt").string(), ": no such file"});
    cases.push_back({dir.Path().string(), ": is a directory"});
    // Links that lead round in a circle exist; they are not a missing file.
    std::filesystem::create_symlink("loop-b.txt", dir / "loop-a.txt");
    std::filesystem::create_symlink("loop-a.txt", dir / "loop-b.txt");
    cases.push_back({(dir / "loop-a.txt").string(), ": too many levels of symbolic links"});
    cases.push_back({"/dev/null", ": no CPUID lines"});

    for (const Case& c : cases) {
        for (const bool json : {false, true}) {
            SCOPED_TRACE(c.path + (json ? " --json" : ""));
            std::vector<std::string> args{"--load", c.path};
            if (json) args.push_back("--json");
            const CliResult result = Cli(args);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
            EXPECT_TRUE(result.err.ends_with("\n"));
            EXPECT_TRUE(result.err.starts_with("quintrel-cli: " + c.path + c.message_start)) << result.err;
        }
    }
}

// A file name with a line break still gives one line.
TEST(CliMalformed, FileNameWithLineBreakStaysOneLine) {
    test::TempDir dir;
    const std::string path = (dir / "two\nlines.txt").string();
    test::WriteFile(path, "nonsense\n");
    const CliResult result = Cli({"--load", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_NE(result.err.find("two?lines.txt:1: "), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quintrel
