// The desktop program started without a display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"

namespace {

struct Outcome {
    std::string output;
    int exit_code = -1;
};

Outcome RunProgram(const std::string& environment, const std::string& arguments = "") {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + environment + " " +
                                std::string(QUINTREL_BINARY_DIR) + "/app/quintrel " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        outcome.output += buffer;
    }
    const int status = pclose(pipe);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(ProgramStart, WithoutADisplayPrintsOneLineAndFails) {
    const struct {
        const char* environment;
        const char* mentions;
    } cases[] = {
        {"", "DISPLAY and WAYLAND_DISPLAY are unset"},
        {"DISPLAY=:1999", ":1999"},
        {"WAYLAND_DISPLAY=no-such-wayland", "no-such-wayland"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const Outcome outcome = RunProgram(c.environment);
        EXPECT_NE(outcome.exit_code, 0);
        ASSERT_FALSE(outcome.output.empty());
        EXPECT_EQ(outcome.output.find('\n'), outcome.output.size() - 1) << outcome.output;
        EXPECT_EQ(outcome.output.rfind("quintrel: ", 0), 0u) << outcome.output;
        EXPECT_NE(outcome.output.find(c.mentions), std::string::npos) << outcome.output;
        EXPECT_NE(outcome.output.find("quintrel-cli"), std::string::npos) << outcome.output;
    }
}

// --help and --version answer before any window is tried: also where the
// display named cannot be reached.
TEST(ProgramStart, HelpAndVersionPrintWithoutOpeningAWindow) {
    for (const char* environment : {"", "DISPLAY=:1999"}) {
        SCOPED_TRACE(environment);
        const Outcome version = RunProgram(environment, "--version");
        EXPECT_EQ(version.exit_code, 0);
        EXPECT_EQ(version.output, std::string("quintrel ") + quintrel::DesktopVersion() + "\n");
        const Outcome help = RunProgram(environment, "--help");
        EXPECT_EQ(help.exit_code, 0);
        EXPECT_EQ(help.output, quintrel::DesktopHelpText());
    }
    const Outcome wrong = RunProgram("DISPLAY=:1999", "--no-such-option");
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_EQ(wrong.output.rfind("quintrel: unknown option --no-such-option\n", 0), 0u) << wrong.output;
}

}  // namespace
