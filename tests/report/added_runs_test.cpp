// The shared report page: what a reader finds in its tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_html.h"
#include "run/run_file.h"

namespace quintrel {
namespace {

RunRecord RunOf(const std::string& name) { return LoadRunFile(std::string(QUINTREL_TEST_DATA) + "/runs/" + name); }

// The text of the page's section for one latency table, from its heading to
// the next.
std::string Section(const std::string& html, const std::string& title) {
    const std::size_t start = html.find("<h3>" + title + "</h3>");
    if (start == std::string::npos) return {};
    return html.substr(start, html.find("<h3>", start + 4) - start);
}

TEST(SharedReportHtml, ColumnsCarryTheWholeNameOfEveryAddedRun) {
    RunRecord other = RunOf("pentium4-northwood.json");
    other.processor.brand = "Intel(R) Pentium(R) 4 CPU 1.60GHz with a rather long brand string";
    const std::string html = SharedReportHtml(SharedReport{nullptr, RunOf("turin-vm.json"), {other}});
    const std::string heading = "<th>Intel(R) Pentium(R) 4 CPU 1.60GHz with a rather long brand string</th>";
    for (const char* title : {"MMX", "FPU", "SSE2 128-bit Integer"}) {
        EXPECT_NE(Section(html, title).find(heading), std::string::npos) << title;
    }
    EXPECT_EQ(html.find("...PU"), std::string::npos) << "no shortened name anywhere";
}

TEST(SharedReportHtml, TheAthlonXpColumnOfThe3DNowTableHasItsOwnFigures) {
    const std::string section =
        Section(SharedReportHtml(SharedReport{nullptr, RunOf("turin-vm.json"), {}}), "3DNOW-Single-precision fpu");
    ASSERT_FALSE(section.empty());
    // One reference column, the Athlon XP's: no SSE names, no Pentium 4.
    EXPECT_NE(section.find("<th>Athlon XP (pm)</th>"), std::string::npos);
    EXPECT_EQ(section.find("P4 (512"), std::string::npos);
    EXPECT_EQ(section.find("MULSS"), std::string::npos);
    const struct {
        const char* label;
        const char* reference_cell;
    } rows[] = {{"SQRT 24bit", "<td>19</td>"},
                {"DIV 14bit", "<td class=na>&ndash;</td>"},
                {"PFSUB", "<td>4</td>"}};
    for (const auto& row : rows) {
        const std::size_t at = section.find("<tr><td>" + std::string(row.label) + "</td>");
        ASSERT_NE(at, std::string::npos) << row.label;
        const std::string line = section.substr(at, section.find("</tr>", at) - at);
        EXPECT_TRUE(line.ends_with(row.reference_cell)) << line;
    }
}

}  // namespace
}  // namespace quintrel
