// quintrel-cli's --instructions, --family and their partners on the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "forms/form_table.h"

namespace quintrel {
namespace {

// Options may come in any order, and the family is kept exactly as typed ("avx512"). It is not
// turned into the table's name for the family.
TEST(InstructionsOptions, GoWithFamilyQuickAndJson) {
    const CliOptions options = ParseCliOptions({"--instructions", "--family", "avx512", "--quick", "--json"});
    EXPECT_EQ(options.action, CliAction::Instructions);
    EXPECT_EQ(options.family, "avx512");
    EXPECT_TRUE(options.quick);
    EXPECT_TRUE(options.json);
    // --family takes its value either as the next argument or after "=". It may also come before
    // --instructions.
    EXPECT_EQ(ParseCliOptions({"--family=SSE4.1", "--instructions"}).family, "SSE4.1");
    EXPECT_EQ(ParseCliOptions({"--instructions"}).action, CliAction::Instructions);
    // --save-run takes the following argument as the path of the run file.
    EXPECT_EQ(ParseCliOptions({"--instructions", "--save-run", "forms.json"}).save_run_file, "forms.json");
}

// Each case must throw UsageError with exactly this message. The cases cover an option that does
// not go with --instructions, a missing value, an option given twice, and --help mixed with
// others.
TEST(InstructionsOptions, RefuseWhatDoesNotGoWithThem) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--family", "AVX"}, "--family goes with --instructions only"},
        {{"--instructions", "--benchmark"}, "--instructions goes with --family, --quick, --json and --save-run only"},
        {{"--instructions", "--repeat", "3"}, "--instructions goes with --family, --quick, --json and --save-run only"},
        {{"--instructions", "--load", "x.txt"}, "--instructions goes with --family, --quick, --json and --save-run only"},
        {{"--instructions", "--report", "r.html"}, "--instructions goes with --family, --quick, --json and --save-run only"},
        {{"--instructions", "--family"}, "option --family needs a family name (--family NAME)"},
        {{"--instructions", "--family", "AVX", "--family", "SSE"}, "option --family given twice"},
        {{"--instructions", "--instructions"}, "option --instructions given twice"},
        {{"--instructions", "--help"}, "--help goes with no other option"},
    };
    for (const auto& c : cases) {
        try {
            ParseCliOptions(c.args);
            // If ParseCliOptions returns, the arguments were accepted and the case fails. Its
            // first argument names it in the report.
            ADD_FAILURE() << "accepted: " << c.args[0];
        } catch (const UsageError& error) {
            // The whole message is compared, so a change of wording in ParseCliOptions shows here.
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(InstructionsOptions, AnUnknownFamilyNamesTheKnownOnes) {
    try {
        // AVX3 does not match any family loosely, so it is refused while the options are parsed,
        // not later.
        ParseCliOptions({"--instructions", "--family", "AVX3"});
        ADD_FAILURE() << "accepted AVX3";
    } catch (const UsageError& error) {
        const std::string message = error.what();
        // Only the start of the message is compared, up to SSE2, and AVX-512 is checked
        // separately. The check therefore holds whatever families follow in the list.
        EXPECT_TRUE(message.starts_with("unknown family \"AVX3\" (one of MMX, FPU, 3DNow!, SSE, SSE2,")) << message;
        EXPECT_NE(message.find("AVX-512"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace quintrel

namespace quintrel {
namespace {

// The bash completion offers the families after --family; each must be one
// that --family takes.
TEST(InstructionsOptions, TheCompletionOffersEveryFamilyByAName) {
    // The completion script is read from the dist directory two levels above the test data. If it
    // cannot be opened, the text is empty and the ASSERT below stops the test.
    std::ifstream in(std::string(QUINTREL_TEST_DATA) + "/../../dist/quintrel-cli.bash-completion");
    std::stringstream text;
    text << in.rdbuf();
    const std::string completion = text.str();
    // The family words are the -W list in the branch taken when the previous word is --family.
    // Adding 4 skips past `-W "`, and the list runs up to the next double quote.
    const std::size_t at = completion.find("if [[ $prev == --family ]]");
    ASSERT_NE(at, std::string::npos);
    const std::size_t open = completion.find("-W \"", at) + 4;
    const std::string words = completion.substr(open, completion.find('"', open) - open);
    std::set<std::string_view> offered;
    std::istringstream list(words);
    // The words are split on whitespace, and each one must name a family loosely. Several
    // spellings may name the same family, and the set folds them into one.
    for (std::string word; list >> word;) {
        const std::string_view family = MatchFormFamily(word);
        EXPECT_FALSE(family.empty()) << word;
        offered.insert(family);
    }
    // Every family that FormFamilies lists must be reached by at least one offered word. A set
    // holds each name once, so the count is 0 or 1.
    for (std::string_view family : FormFamilies()) EXPECT_EQ(offered.count(family), 1u) << family;
}

}  // namespace
}  // namespace quintrel
