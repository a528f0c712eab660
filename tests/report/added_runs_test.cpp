// The shared report page: what a reader finds in its tables; in its
// processor section what the page has no panel for (the microarchitecture and
// the hypervisor); and how this run's samples went (the processor it kept to,
// the samples left out, each figure's spread, the two-speed notes, the kernels
// without a figure).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"
#include "report/report_html.h"
#include "run/run_record.h"
#include "run/run_file.h"
#include "run/run_record.h"
#include "support/fixtures.h"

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

ProcessorPage PageOf(const std::string& file) {
    const RecordedCpuid recording = test::LoadRecordedCpu(file);
    ScopedCpuidSource source(recording);
    PageSources sources;
    sources.measure_clock = [](std::int32_t) { return 3000.0f; };
    sources.decimal_separator = [] { return '.'; };
    return FilledProcessorPage(sources);
}

TEST(ReportHtml, MicroarchitectureAndHypervisorAfterTheCodename) {
    const ProcessorPage vm = PageOf("AuthenticAMD0A10F11_K19_Genoa_KVM_CPUID.txt");
    RunRecord run;
    run.processor = ProcessorOf(*vm.Identified());
    const std::string html = SharedReportHtml(SharedReport{&vm, run, {}});
    EXPECT_NE(html.find("<tr><th>Codename;</th><td>Genoa</td></tr>\n"
                        "<tr><th>Microarchitecture:</th><td>Zen 4</td></tr>\n"
                        "<tr><th>Hypervisor:</th><td>KVM</td></tr>\n"),
              std::string::npos)
        << html;

    // A processor of the legacy tables on no hypervisor: neither row.
    const ProcessorPage p4 = PageOf("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    const std::string plain = SharedReportHtml(SharedReport{&p4, run, {}});
    EXPECT_EQ(plain.find("Microarchitecture"), std::string::npos);
    EXPECT_EQ(plain.find("Hypervisor"), std::string::npos);

    // Without the page, the run's own processor facts.
    const std::string from_run = SharedReportHtml(SharedReport{nullptr, run, {}});
    EXPECT_NE(from_run.find("<tr><th>Microarchitecture</th><td>Zen 4</td></tr>"), std::string::npos) << from_run;
    EXPECT_NE(from_run.find("<tr><th>Hypervisor</th><td>KVM</td></tr>"), std::string::npos) << from_run;
}

TEST(SharedReportHtml, ShowsTheSpreadNotesAndMeasurementWarnings) {
    KernelFiguresTable figures;
    figures.source = CycleSource::Calibrated;
    figures.core_mhz = 3500;
    figures.tsc_mhz = 2000;
    figures.runs = 1;
    figures.logical_processor = 1;
    figures.core_type = "performance";
    figures[KernelId::SseSqrtss] = test::TwoSpeedSqrtss(4.96, 5.04, 500, 12);
    figures[KernelId::Sse2Sqrtsd].samples = 500;
    figures[KernelId::Sse2Sqrtsd].left_out = 500;
    figures[KernelId::Sse2Sqrtsd].fault = "all 500 samples were disturbed";
    SharedReport report;
    RunOutcome outcome;
    outcome.state.Figures = figures;
    outcome.state.TscPerSecond = 2'000'000'000;
    outcome.program = "quintrel-cli";
    outcome.program_version = "0.17";
    outcome.date = "2026-12-13T01:00:00Z";
    report.run = RecordOfRun(outcome);
    report.run.processor = RunProcessor{"GenuineIntel", "", "", "", "", "", ""};
    const std::string html = SharedReportHtml(report);
    for (const char* expected : {
             "<tr><th>Logical processor</th><td>1 (performance core)</td></tr>",
             "<tr><th>Samples left out</th><td>512 of 1000</td></tr>",
             "<td>5.0 <small>&plusmn;0.07</small></td>",
             "<li>SQRTSS: two speeds: 4.97 and 11.9 cycles; the slower one after an interruption</li>",
             "<li>Sse2Sqrtsd has no figure: all 500 samples were disturbed.</li>",
         }) {
        EXPECT_NE(html.find(expected), std::string::npos) << expected;
    }
}

TEST(SharedReportHtml, InstructionFormsOfAnyRunGetATablePerFamily) {
    const RunRecord current = RunOf("turin-vm.json");
    // A run without forms: no section.
    EXPECT_EQ(SharedReportHtml(SharedReport{nullptr, current, {}}).find("Instruction forms"), std::string::npos);

    // An added run of quintrel-cli --instructions: its families, its
    // figures, and a dash for a form its processor could not run.
    RunRecord forms = RunOf("pentium4-northwood.json");
    FormRecord add{"vaddps-ymm", "AVX", "vaddps", "ymm, ymm, ymm", true, 3.0, 2.98, 3.02, 0.5, 0.5, 0.51};
    FormRecord fma{"vfmadd231ps-ymm", "FMA3", "vfmadd231ps", "ymm, ymm, ymm", true, 4.0, 4.0, 4.0, 0.5, 0.5, 0.5};
    FormRecord missing{"vaddph-zmm", "AVX-512", "vaddph", "zmm, zmm, zmm", false, {}, {}, {}, {}, {}, {}};
    forms.forms = {add, fma, missing};
    const std::string html = SharedReportHtml(SharedReport{nullptr, current, {forms}});
    ASSERT_NE(html.find("<h2>Instruction forms: core cycles</h2>"), std::string::npos);
    const std::string avx = Section(html, "AVX");
    EXPECT_NE(avx.find("<tr><td>vaddps ymm, ymm, ymm</td><td>3.00</td><td>0.50</td></tr>"), std::string::npos) << avx;
    EXPECT_EQ(avx.find("vfmadd231ps"), std::string::npos) << "each form under its own family";
    EXPECT_NE(Section(html, "FMA3").find("<td>4.00</td><td>0.50</td>"), std::string::npos);
    EXPECT_NE(Section(html, "AVX-512").find("<tr><td>vaddph zmm, zmm, zmm</td><td class=na>&ndash;</td>"),
              std::string::npos);
    // Only the run that has forms gets columns there.
    EXPECT_EQ(avx.find(RunTitle(current, 0)), std::string::npos);
}

}  // namespace
}  // namespace quintrel
