// The manual pages keep up with the programs: every option of the programs'
// own option tables has its entry under OPTIONS, and every file they write is
// named under FILES. A new option or file without its manual entry fails
// here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "capture/chart_export.h"
#include "capture/html_report.h"
#include "cli/options.h"
#include "report/report_html.h"
#include "ui/unit1.h"

namespace quintrel {
namespace {

// A manual page as the build made it from dist/*.1.in.
struct ManualPage {
    // Per section (".SH NAME" ...), its lines.
    std::map<std::string, std::vector<std::string>> sections;
};

// Roff without its escapes and quotes, as far as names go: "\-" is "-",
// "\(lq" and the like are dropped.
std::string PlainText(std::string_view line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') continue;
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const char next = line[++i];
        if (next == '-') {
            out += '-';
        } else if (next == '(') {
            i += 2;  // \(lq, \(mu: a special character, not part of a name
            out += ' ';
        } else if (next == 'f') {
            ++i;  // \fB, \fR
        } else if (next == '&') {
            // zero width
        } else {
            out += next;
        }
    }
    return out;
}

ManualPage ReadManualPage(const std::string& name) {
    const std::string path = std::string(QUINTREL_BINARY_DIR) + "/dist/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "no manual page at " << path;
    ManualPage page;
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH ")) {
            section = PlainText(line.substr(4));
            continue;
        }
        page.sections[section].push_back(line);
    }
    return page;
}

std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        while (!word.empty() && (word.back() == ',' || word.back() == '.' || word.back() == ';')) word.pop_back();
        words.insert(word);
    }
    return words;
}

// The words of the tags of OPTIONS' items: the line after ".TP", and after
// each ".TQ" (another tag of the same item).
std::set<std::string> OptionTags(const ManualPage& page) {
    std::set<std::string> tags;
    const auto it = page.sections.find("OPTIONS");
    if (it == page.sections.end()) return tags;
    const std::vector<std::string>& lines = it->second;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP" && lines[i] != ".TQ") continue;
        std::string tag = lines[i + 1];
        // Font macros (.B, .BI, .BR, .I, .IR) around the tag.
        if (tag.starts_with(".")) tag = tag.substr(std::min(tag.find(' '), tag.size()));
        for (const std::string& word : Words(PlainText(tag))) tags.insert(word);
    }
    return tags;
}

std::string SectionText(const ManualPage& page, const std::string& section) {
    std::string text;
    const auto it = page.sections.find(section);
    if (it == page.sections.end()) return text;
    for (const std::string& line : it->second) text += PlainText(line) + "\n";
    return text;
}

TEST(ManualPages, QuintrelCliDescribesEveryOptionAndTheFilesItWrites) {
    const ManualPage page = ReadManualPage("quintrel-cli.1");
    const std::set<std::string> tags = OptionTags(page);
    const std::set<std::string> files_words = Words(SectionText(page, "FILES"));
    ASSERT_FALSE(CliOptionTable().empty());
    for (const OptionSpec& option : CliOptionTable()) {
        const std::string name(option.name);
        EXPECT_TRUE(tags.count(name)) << name << " has no entry under OPTIONS in quintrel-cli.1";
        if (option.value == OptionValue::OutputFile) {
            EXPECT_TRUE(files_words.count(name)) << name << " writes a file: quintrel-cli.1 names it under FILES";
        }
    }
}

TEST(ManualPages, QuintrelDescribesEveryOptionAndTheFilesItWrites) {
    const ManualPage page = ReadManualPage("quintrel.1");
    const std::set<std::string> tags = OptionTags(page);
    for (const std::string_view option : DesktopOptionTable()) {
        EXPECT_TRUE(tags.count(std::string(option))) << option << " has no entry under OPTIONS in quintrel.1";
    }
    // Every name the program writes under, from the program's own tables.
    std::vector<std::string> written;
    for (const auto pictures : {LatencyPictures(), ThroughputPictures()}) {
        for (const ChartPicture& picture : pictures) written.emplace_back(picture.file);
    }
    for (const char* file : kReportPictureFiles) written.emplace_back(file);
    for (const char* file : {kProcessorPictureFile, kClearPixelFile, kReportPageFile, kRunFile, kSharedReportFile}) {
        written.emplace_back(file);
    }
    const std::set<std::string> files_words = Words(SectionText(page, "FILES"));
    for (const std::string& file : written) {
        EXPECT_TRUE(files_words.count(file)) << file << " is written: quintrel.1 names it under FILES";
    }
}

// The reader of the pages finds what it looks for: a page without the
// sections, or with no item tags, would let every check above pass.
TEST(ManualPages, TheReaderFindsSectionsAndTags) {
    const ManualPage cli = ReadManualPage("quintrel-cli.1");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES"}) {
        EXPECT_TRUE(cli.sections.count(section)) << section;
    }
    const std::set<std::string> tags = OptionTags(cli);
    EXPECT_TRUE(tags.count("--save-run")) << "read \".BI \\-\\-save\\-run \\\" file\\\"\" as --save-run";
    EXPECT_FALSE(tags.count("--no-such-option"));
    EXPECT_EQ(PlainText(".BR \\-\\-help \", \" \\-h"), ".BR --help ,  -h");
}

}  // namespace
}  // namespace quintrel
