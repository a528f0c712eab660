// The report page's processor section names what the page has no panel for:
// the microarchitecture and the hypervisor.
#include <gtest/gtest.h>

#include <string>

#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"
#include "run/report_html.h"
#include "run/run_record.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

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
    run.processor = ProcessorOfPage(vm);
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

}  // namespace
}  // namespace quintrel
