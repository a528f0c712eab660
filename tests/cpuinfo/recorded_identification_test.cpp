// Every recording of tests/data/cpuid/ against the expected-values file
// beside it (same name, ".expected"): which table names the processor, its
// codename and microarchitecture, the display family, model and stepping,
// and the four cache sizes in KB. The expectations were written from public
// facts (vendors' cache leaf definitions, public codename lists); a new
// processor is one new pair of files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/identify.h"
#include "cpuinfo/processor_page.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;
using Expected = std::map<std::string, std::string>;

std::vector<fs::path> Recordings() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(test::DataPath("cpuid"))) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// "key: value" lines; "#" starts a comment line.
Expected ReadExpected(const fs::path& file) {
    Expected values;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            ADD_FAILURE() << file << ": a line without \"key: value\": " << line;
            continue;
        }
        values[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return values;
}

std::string PathName(IdentificationPath path) {
    switch (path) {
        case IdentificationPath::Legacy: return "legacy";
        case IdentificationPath::Modern: return "modern";
        case IdentificationPath::Unknown: return "unknown";
    }
    return "?";
}

ProcessorPage PageOf(const RecordedCpuid& recording) {
    ScopedCpuidSource source(recording);
    PageSources sources;
    sources.measure_clock = [](std::int32_t) { return 1000.0f; };
    sources.decimal_separator = [] { return '.'; };
    return FilledProcessorPage(sources);
}

// A cache size as the page shows it: empty for 0.
std::string PanelText(const std::string& kb) { return kb == "0" ? "" : kb; }

TEST(RecordedIdentification, EveryRecordingMatchesItsExpectations) {
    const std::vector<fs::path> files = Recordings();
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        fs::path expected_file = file;
        expected_file.replace_extension(".expected");
        ASSERT_TRUE(fs::exists(expected_file)) << "every recording has its expectations beside it";
        const Expected want = ReadExpected(expected_file);
        const RecordedCpuid recording = LoadCpuidDump(file);
        const Identification id = Identify(recording);

        EXPECT_EQ(PathName(id.path), want.at("path"));
        EXPECT_EQ(std::to_string(id.signature.family), want.at("family"));
        EXPECT_EQ(std::to_string(id.signature.model), want.at("model"));
        EXPECT_EQ(std::to_string(id.signature.stepping), want.at("stepping"));
        EXPECT_EQ(IdentificationPathOf(id.vendor, id.signature, id.brand), id.path);

        const ProcessorPage page = PageOf(recording);
        EXPECT_EQ(page.Panel("Panel12").caption, want.at("codename"));
        if (id.path == IdentificationPath::Legacy) {
            EXPECT_EQ(id.legacy.codename, want.at("codename"));
            EXPECT_FALSE(id.modern.has_value());
            EXPECT_EQ(page.Microarchitecture(), "");
            continue;
        }
        ASSERT_TRUE(id.modern.has_value());
        EXPECT_EQ(id.modern->codename, want.at("codename"));
        EXPECT_EQ(id.modern->microarchitecture, want.at("microarchitecture"));
        EXPECT_EQ(page.Microarchitecture(), want.at("microarchitecture"));
        // The extended row shows the display signature.
        EXPECT_EQ(page.Panel("Panel20").caption, want.at("family"));
        EXPECT_EQ(page.Panel("Panel21").caption, want.at("model"));
        EXPECT_EQ(page.Panel("Panel22").caption, want.at("stepping"));
        // Never a legacy fallback text on the modern path.
        for (const char* panel : {"Panel11", "Panel12", "Panel15"}) {
            const std::string& text = page.Panel(panel).caption;
            EXPECT_TRUE(text.find("??") == std::string::npos && text.find("!!!") == std::string::npos &&
                        text.find("class") == std::string::npos && text != "Clawhammer")
                << panel << " reads " << text;
        }
        EXPECT_EQ(page.Panel("Panel14").caption, "");

        EXPECT_EQ(std::to_string(id.caches.l1_code_kb), want.at("l1_code_kb"));
        EXPECT_EQ(std::to_string(id.caches.l1_data_kb), want.at("l1_data_kb"));
        EXPECT_EQ(std::to_string(id.caches.l2_kb), want.at("l2_kb"));
        EXPECT_EQ(std::to_string(id.caches.l3_kb), want.at("l3_kb"));
        // Where the leaves describe the caches, the page shows what they
        // report; only the Pentium 4's trace cache, which they do not
        // describe, stays as the legacy decoding reads it.
        if (id.cache_leaves == CacheLeaves::None) continue;
        const bool trace_cache = id.vendor == "GenuineIntel" && id.signature.family == 15;
        if (!(trace_cache && want.at("l1_code_kb") == "0")) {
            EXPECT_EQ(page.Panel("Panel34").caption, PanelText(want.at("l1_code_kb")));
        }
        EXPECT_EQ(page.Panel("Panel35").caption, PanelText(want.at("l1_data_kb")));
        EXPECT_EQ(page.Panel("Panel36").caption, PanelText(want.at("l2_kb")));
        EXPECT_EQ(page.Panel("Panel37").caption, PanelText(want.at("l3_kb")));
        EXPECT_EQ(page.Label("Label132").enabled, want.at("l3_kb") != "0");
    }
}

// The rule at the edges of the legacy tables' era.
TEST(RecordedIdentification, ThePathRuleAtTheEraBoundaries) {
    struct Case {
        const char* vendor;
        std::uint32_t leaf1_eax;
        IdentificationPath path;
    };
    using P = IdentificationPath;
    const Case cases[] = {
        {"GenuineIntel", 0x000006B4, P::Legacy},   // Tualatin
        {"GenuineIntel", 0x00000695, P::Modern},   // Banias: the legacy tables reach it only through a catch-all
        {"GenuineIntel", 0x000006F6, P::Modern},   // Conroe
        {"GenuineIntel", 0x000106A4, P::Modern},   // Bloomfield: base model 10 is not a Pentium III Xeon
        {"GenuineIntel", 0x00000F34, P::Legacy},   // Prescott, model 3
        {"GenuineIntel", 0x00000F41, P::Modern},   // Prescott, model 4
        {"GenuineIntel", 0x00100F00, P::Legacy},   // Itanium 2's extended family 1
        {"GenuineIntel", 0x000D06F0, P::Unknown},  // display model DFh: no row
        {"GenuineIntel", 0x000F06F0, P::Unknown},  // display model FFh
        {"AuthenticAMD", 0x000006A0, P::Legacy},   // Barton
        {"AuthenticAMD", 0x00000F4A, P::Modern},   // K8
        {"AuthenticAMD", 0x0FF00F00, P::Unknown},  // family 10Eh
        {"CentaurHauls", 0x00000691, P::Legacy},   // Nehemiah
        {"CentaurHauls", 0x000006A9, P::Modern},   // Esther
        {"  Shanghai  ", 0x000107B0, P::Modern},   // Zhaoxin WuDaoKou
        {"HygonGenuine", 0x00900F02, P::Modern},
        {"CyrixInstead", 0x00000600, P::Legacy},
        {"GenuineTMx86", 0x00000543, P::Unknown},  // a vendor neither table knows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vendor << " " << std::hex << c.leaf1_eax);
        EXPECT_EQ(IdentificationPathOf(c.vendor, SignatureOf(c.leaf1_eax), ""), c.path);
    }
}

// Every expectations file belongs to a recording.
TEST(RecordedIdentification, NoExpectationsWithoutARecording) {
    for (const auto& entry : fs::directory_iterator(test::DataPath("cpuid"))) {
        if (entry.path().extension() != ".expected") continue;
        fs::path recording = entry.path();
        recording.replace_extension(".txt");
        EXPECT_TRUE(fs::exists(recording)) << entry.path();
    }
}

}  // namespace
}  // namespace quintrel
