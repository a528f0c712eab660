// The desktop program's command line.
#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.h"

namespace quintrel {
namespace {

struct Answer {
    std::optional<int> status;
    std::string out;
    std::string err;
};

Answer Ask(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Answer answer;
    answer.status = AnswerCommandLine(args, out, err);
    answer.out = out.str();
    answer.err = err.str();
    return answer;
}

TEST(DesktopCommandLine, NoArgumentsOpenTheWindow) {
    const Answer answer = Ask({});
    EXPECT_FALSE(answer.status.has_value());
    EXPECT_EQ(answer.out, "");
    EXPECT_EQ(answer.err, "");
}

TEST(DesktopCommandLine, HelpAndVersionPrintAndEnd) {
    EXPECT_EQ(Ask({"--version"}).out, std::string("quintrel ") + DesktopVersion() + "\n");
    EXPECT_EQ(Ask({"--version"}).status, 0);
    for (const char* help : {"--help", "-h"}) {
        const Answer answer = Ask({help});
        EXPECT_EQ(answer.status, 0) << help;
        EXPECT_EQ(answer.out, DesktopHelpText()) << help;
        EXPECT_EQ(answer.err, "") << help;
    }
    EXPECT_EQ(DesktopHelpText().rfind("Usage: quintrel [RUN-FILE...]\n       quintrel --help | --version\n", 0), 0u);
}

TEST(DesktopCommandLine, AnythingElseIsAUsageError) {
    const struct {
        std::vector<std::string> args;
        const char* first_line;
    } cases[] = {
        {{"--frobnicate"}, "quintrel: unknown option --frobnicate"},
        {{"-platform", "offscreen"}, "quintrel: unknown option -platform"},
        {{"report.htm"}, "quintrel: unexpected argument \"report.htm\""},
        {{"--version", "--help"}, "quintrel: --help and --version go alone"},
        {{"--version", "--version"}, "quintrel: --help and --version go alone"},
        {{"--help", "x"}, "quintrel: unexpected argument \"x\""},
        {{"--vers\x1b[2Jion"}, "quintrel: unknown option --vers?[2Jion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_line);
        const Answer answer = Ask(c.args);
        EXPECT_EQ(answer.status, 2);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.err.substr(0, answer.err.find('\n')), c.first_line);
        EXPECT_NE(answer.err.find("Usage: quintrel"), std::string::npos);
    }
}

// The program's own command line: run files open the window with them.
TEST(DesktopCommandLine, RunFilesOpenTheWindow) {
    std::ostringstream out, err;
    std::vector<std::string> files;
    EXPECT_EQ(AnswerCommandLine({"a.json", "--", "-odd.json"}, out, err, &files), std::nullopt);
    EXPECT_EQ(files, (std::vector<std::string>{"a.json", "-odd.json"}));
    EXPECT_EQ(out.str() + err.str(), "");
    EXPECT_EQ(AnswerCommandLine({"a.json", "--help"}, out, err, &files), 2);
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), "quintrel: --help and --version go alone");
    EXPECT_EQ(AnswerCommandLine({"a.json", "-x"}, out, err, &files), 2);
}

TEST(DesktopCommandLine, AFailedWriteIsReported) {
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(AnswerCommandLine({"--version"}, out, err), 1);
    EXPECT_EQ(err.str(), "quintrel: cannot write to standard output\n");
}

}  // namespace
}  // namespace quintrel
