// Running quintrel-cli in tests: through RunCli with a quiet environment
// (no clock measurement, no priority changes, no signal handlers), and as
// the real program.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/priority.h"

namespace quintrel::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A clock of 2400.5 MHz without sleeping, the priority changes written to
// `priorities` instead of made, the counter rate 2,400,000,000 at once, plain
// progress lines, no signal handlers, the date "2026-01-02".
struct QuietEnvironment {
    QuietEnvironment();
    CliEnvironment environment;
    std::shared_ptr<std::vector<PriorityClass>> priorities;
};

CliResult Cli(const std::vector<std::string>& args, const CliEnvironment& environment = QuietEnvironment().environment);

// The quintrel-cli program of this build.
std::filesystem::path CliProgram();

struct ProgramResult {
    bool exited = false;   // ended by exit(); otherwise by a signal
    int exit_status = -1;  // when exited
    int signal = 0;        // when killed by a signal
    std::string out;
    std::string err;
};

// Runs the program with `args`, standard input from /dev/null (or a pipe
// that carries `input`), and collects both output streams. When
// `signal_when` is set, `signal` is sent to the program as soon as its
// standard error contains that text. A program still running after two
// minutes is killed.
ProgramResult RunProgram(const std::vector<std::string>& args, std::optional<std::string> signal_when = {},
                         int signal = 0, std::optional<std::string> input = {});

// A directory that is removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace quintrel::test
