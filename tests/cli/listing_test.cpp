// The processor listing of quintrel-cli, as text and as JSON, for recorded
// processors and for this machine, checked against the page model it is
// read from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/listing.h"
#include "cli_support.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"
#include "platform/locale.h"
#include "text/ansi_text.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"
#include "sysinfo/game_info.h"

namespace quintrel {
namespace {

using nlohmann::json;
using test::Cli;
using test::CliResult;
using test::Lines;

std::vector<std::filesystem::path> RecordedFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(test::DataPath("cpuid"))) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The page of a recorded processor as the page model fills it, without a
// clock of its own.
ProcessorPage RecordedPage(const std::filesystem::path& file) {
    const RecordedCpuid recording = LoadCpuidDump(file);
    ScopedCpuidSource source(recording);
    PageSources sources;
    sources.measure_clock = [](std::int32_t) { return 0.0f; };
    sources.decimal_separator = [] { return '.'; };
    return FilledProcessorPage(sources);
}

std::string OriginName(ValueOrigin origin) {
    switch (origin) {
        case ValueOrigin::Processor: return "processor";
        case ValueOrigin::Clock: return "clock";
        case ValueOrigin::System: return "system";
    }
    return "?";
}

void ExpectRowIs(const json& actual, const PageRow& row) {
    SCOPED_TRACE(row.value_name);
    EXPECT_EQ(actual.at("caption"), Windows1252ToUtf8(row.caption));
    EXPECT_EQ(actual.at("row_caption"), Windows1252ToUtf8(row.row_caption));
    EXPECT_EQ(actual.at("value"), Windows1252ToUtf8(row.value));
    EXPECT_EQ(actual.at("unit"), Windows1252ToUtf8(row.unit));
    EXPECT_EQ(actual.at("origin"), OriginName(row.origin));
    EXPECT_EQ(actual.at("caption_enabled"), row.caption_enabled);
    EXPECT_EQ(actual.at("value_enabled"), row.value_enabled);
    EXPECT_EQ(actual.at("unit_enabled"), row.unit_enabled);
    EXPECT_EQ(actual.at("component"), row.value_name);
    EXPECT_EQ(actual.at("key"), std::string(RowKey(row.value_name)));
}

void ExpectMarksAre(const json& features, const json& supported, const std::vector<FeatureMark>& marks) {
    ASSERT_EQ(features.size(), marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(marks[i].name);
        ASSERT_TRUE(marks[i].supported.has_value());
        EXPECT_EQ(features[i].at("caption"), marks[i].caption);
        EXPECT_EQ(features[i].at("component"), marks[i].name);
        EXPECT_EQ(features[i].at("supported"), *marks[i].supported);
        EXPECT_EQ(supported.at(features[i].at("key").get<std::string>()), *marks[i].supported);
    }
}

// Every file of tests/data/cpuid/ lists without error; the JSON document
// holds the page's rows field by field (those left out being values of this
// machine), and the text shows the same rows, line by line, in the same
// order.
TEST(CliListing, EveryRecordedProcessorListsAsThePageShowsIt) {
    const std::vector<std::filesystem::path> files = RecordedFiles();
    ASSERT_GE(files.size(), 58u);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const CliResult text = Cli({"--load", file.string()});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.err, "");
        const CliResult document = Cli({"--load", file.string(), "--json"});
        ASSERT_EQ(document.status, 0) << document.err;
        EXPECT_EQ(document.err, "");

        const json parsed = json::parse(document.out);
        EXPECT_EQ(parsed.at("program"), "quintrel-cli");
        EXPECT_EQ(parsed.at("source"), "recording");
        EXPECT_EQ(parsed.at("recording"), file.string());
        const json& processor = parsed.at("processor");
        EXPECT_TRUE(processor.at("clock").is_null());
        EXPECT_TRUE(processor.at("version_line").is_null());

        const ProcessorPage page = RecordedPage(file);
        const std::vector<PageRow> rows = page.Rows();
        const json& shown = processor.at("rows");
        std::set<std::string> left_out;
        for (const json& key : processor.at("left_out")) left_out.insert(key.get<std::string>());
        EXPECT_TRUE(left_out.count("processor_speed"));
        EXPECT_TRUE(left_out.count("l1_cache_speed"));
        EXPECT_TRUE(left_out.count("version_line"));

        std::size_t next = 0;
        for (const PageRow& row : rows) {
            const std::string key(RowKey(row.value_name));
            ASSERT_FALSE(key.empty()) << "no JSON key for " << row.value_name;
            if (left_out.count(key)) {
                EXPECT_NE(row.origin, ValueOrigin::Processor) << key << " is the recorded processor's own value";
                continue;
            }
            ASSERT_LT(next, shown.size());
            ExpectRowIs(shown[next], row);
            EXPECT_EQ(processor.at("values").at(key), Windows1252ToUtf8(row.value));
            ++next;
        }
        EXPECT_EQ(next, shown.size());
        EXPECT_EQ(left_out.size() + shown.size(), rows.size());
        ExpectMarksAre(processor.at("features"), processor.at("supported"), page.Marks());

        // Line i of the text is JSON row i, then the marks, the flags, then
        // the note; where the modern table names a microarchitecture, its
        // line follows the codename's (and the hypervisor's that).
        std::vector<std::string> lines = Lines(text.out);
        const json& microarchitecture = processor.at("microarchitecture");
        EXPECT_EQ(microarchitecture.is_null(), page.Microarchitecture().empty());
        std::size_t codename = 0;
        while (codename < shown.size() && shown[codename].at("key") != "codename") ++codename;
        if (microarchitecture.is_string()) {
            ASSERT_LT(codename + 1, lines.size());
            EXPECT_TRUE(lines[codename + 1].starts_with("Microarchitecture:")) << lines[codename + 1];
            EXPECT_TRUE(lines[codename + 1].ends_with(" " + microarchitecture.get<std::string>())) << lines[codename + 1];
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(codename) + 1);
        }
        if (processor.at("hypervisor").is_object()) {
            ASSERT_LT(codename + 1, lines.size());
            EXPECT_TRUE(lines[codename + 1].starts_with("Hypervisor:")) << lines[codename + 1];
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(codename) + 1);
        }
        // The flags, as many to a line as fit, are the JSON document's.
        const std::size_t first_flag_line = shown.size() + page.Marks().size();
        ASSERT_GE(lines.size(), first_flag_line + 2);
        std::vector<std::string> listed;
        for (std::size_t i = first_flag_line; i < lines.size() && !lines[i].empty(); ++i) {
            EXPECT_TRUE(i == first_flag_line ? lines[i].starts_with("Flags: ") : lines[i].starts_with(" ")) << lines[i];
            EXPECT_LE(lines[i].size(), 80u) << lines[i];
            std::istringstream words(i == first_flag_line ? lines[i].substr(6) : lines[i]);
            for (std::string word; words >> word;) listed.push_back(word);
        }
        EXPECT_EQ(json(listed), processor.at("flags"));
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first_flag_line),
                    lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - 3));
        ASSERT_EQ(lines.size(), shown.size() + page.Marks().size() + 3);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::string caption = shown[i].at("row_caption").get<std::string>().empty()
                                            ? shown[i].at("caption").get<std::string>()
                                            : shown[i].at("row_caption").get<std::string>() + " " +
                                                  shown[i].at("caption").get<std::string>();
            EXPECT_TRUE(lines[i].starts_with(caption)) << lines[i];
            // Control characters show as "?" (the Palomino's brand string
            // holds a DEL).
            std::string value = shown[i].at("value").get<std::string>();
            std::replace_if(value.begin(), value.end(), [](char c) { return c == 0x7F || (c >= 0 && c < 0x20); }, '?');
            while (!value.empty() && value.back() == ' ') value.pop_back();
            EXPECT_NE(lines[i].find(value), std::string::npos) << lines[i];
        }
        const std::vector<FeatureMark> marks = page.Marks();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const std::string& line = lines[shown.size() + i];
            EXPECT_TRUE(line.starts_with(marks[i].caption + " ")) << line;
            EXPECT_TRUE(line.ends_with(*marks[i].supported ? " yes" : " no")) << line;
        }
        EXPECT_EQ(lines[lines.size() - 2], "Processor recorded in " + file.string() + ".");
        EXPECT_TRUE(lines.back().starts_with("Left out (only the machine that runs quintrel-cli can give them): "));
    }
}

// Two processors in full: the Pentium 4 counts its trace cache in "KµOP"
// (UTF-8 in the output), has a brand index and an L2 cache at the core
// clock; the K6-2 "Chomper" has no L2 cache of its own ("N/A" stays: it is
// the processor's, not the clock's) and no brand.
TEST(CliListing, RecordedProcessorsAsText) {
    struct Case {
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"GenuineIntel0000F24_P4_Northwood_CPUID.txt",
         "Instruction set:      X86-(IA32)\n"
         "Tech:                 0.13\xC2\xB5\n"
         "Vendor:               GenuineIntel\n"
         "Level:                2\n"
         "Porcessor:            Pentium 4a\n"
         "Codename;             Northwood\n"
         "Platform:             478 Pin \xC2\xB5PGA\n"
         "Type:                 0\n"
         "Form factor:          FC-PGA2\n"
         "Brand:                9\n"
         "[Standard] Family:    15\n"
         "[Standard] Model:     2\n"
         "[Standard] Stepping:  4 (B0)\n"
         "[Extended] Family:    0\n"
         "[Extended] Model:     0\n"
         "[Extended] Stepping:  0\n"
         "                                    Intel(R) Pentium(R) 4 CPU 1.60GHz\n"
         "L1 code cache:        12 K\xC2\xB5OP\n"
         "L1 data cache:        8 Kb\n"
         "L2 cache size:        512 Kb\n"
         "L3 cache size:\n"
         "MMX                   yes\n"
         "MMX+                  no\n"
         "SSE                   yes\n"
         "SSE2                  yes\n"
         "SSE3                  no\n"
         "3DNow:                no\n"
         "3DNow+                no\n"
         "Flags:                fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca\n"
         "                      cmov pat pse36 clflush dts acpi fxsr ss ht tm\n"
         "\n"
         "Processor recorded in {file}.\n"
         "Left out (only the machine that runs quintrel-cli can give them): processor speed, L1 cache speed, "
         "L2 cache speed, version line.\n"},
        {"AuthenticAMD0000580_K6_Chomper_CPUID.txt",
         "Instruction set:      X86-(IA32)\n"
         "Tech:                 0.25 \xC2\xB5m\n"
         "Vendor:               AuthenticAMD\n"
         "Level:                1\n"
         "Porcessor:            K6-2\n"
         "Codename;             Chomper\n"
         "Platform:             Socket 7\n"
         "Type:                 0\n"
         "Form factor:          (BGA or OBGA)\n"
         "Brand:\n"
         "[Standard] Family:    5\n"
         "[Standard] Model:     8\n"
         "[Standard] Stepping:  0\n"
         "[Extended] Family:    6\n"
         "[Extended] Model:     8\n"
         "[Extended] Stepping:  0\n"
         "                      AMD-K6(tm) 3D processor\n"
         "L1 code cache:        32 Kb\n"
         "L1 data cache:        32 Kb\n"
         "L2 cache size:        N/A\n"
         "L3 cache size:\n"
         "L2 cache speed:       N/A\n"
         "MMX                   yes\n"
         "MMX+                  no\n"
         "SSE                   no\n"
         "SSE2                  no\n"
         "SSE3                  no\n"
         "3DNow:                yes\n"
         "3DNow+                no\n"
         "Flags:                fpu vme de pse tsc msr mce cx8 syscall\n"
         "\n"
         "Processor recorded in {file}.\n"
         "Left out (only the machine that runs quintrel-cli can give them): processor speed, L1 cache speed, "
         "version line.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = test::DataPath("cpuid/" + c.file).string();
        std::string expected = c.expected;
        expected.replace(expected.find("{file}"), 6, file);
        const CliResult result = Cli({"--load", file});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
}

// This machine: the clock (here a stand-in reading) and the version line of
// this system are there, nothing is left out, and the JSON rows are the
// page's rows field by field.
TEST(CliListing, ThisMachineWithClockAndVersionLine) {
    test::QuietEnvironment quiet;
    const CliResult document = Cli({"--json"}, quiet.environment);
    ASSERT_EQ(document.status, 0) << document.err;
    const json parsed = json::parse(document.out);
    EXPECT_EQ(parsed.at("source"), "this machine");
    EXPECT_TRUE(parsed.at("recording").is_null());
    const json& processor = parsed.at("processor");
    EXPECT_EQ(processor.at("left_out"), json::array());
    EXPECT_EQ(processor.at("clock").at("mhz"), 2400.5);
    EXPECT_EQ(processor.at("clock").at("text"), "2400.5");
    EXPECT_EQ(processor.at("clock").at("readings").back(), 2400.5);
    EXPECT_EQ(processor.at("values").at("processor_speed"), "2400.5 MHz");
    EXPECT_EQ(processor.at("values").at("l1_cache_speed"), "2400.5");

    const TGameInfo info;
    const std::optional<std::string> version_line = VersionLine(info);
    ASSERT_TRUE(version_line.has_value()) << "OSPlatform " << info.OSPlatform();
    EXPECT_EQ(processor.at("version_line"), Windows1252ToUtf8(*version_line));
    EXPECT_EQ(processor.at("values").at("version_line"), Windows1252ToUtf8(*version_line));

    PageSources sources = PageSources::ThisMachine(info.OSPlatform(), info.System().Registry());
    sources.measure_clock = [](std::int32_t) { return 2400.5f; };
    sources.decimal_separator = [] { return '.'; };
    const ProcessorPage page = FilledProcessorPage(sources);
    const std::vector<PageRow> rows = page.Rows();
    ASSERT_EQ(processor.at("rows").size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) ExpectRowIs(processor.at("rows")[i], rows[i]);
    ExpectMarksAre(processor.at("features"), processor.at("supported"), page.Marks());

    const CliResult text = Cli({}, quiet.environment);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\nProcessor speed:      2400.5 MHz\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nL1 cache speed:       2400.5 Mhz\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(Windows1252ToUtf8(*version_line) + "\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Left out"), std::string::npos);
    // The listing itself changes no priority.
    EXPECT_TRUE(quiet.priorities->empty());
}

// A German locale compiled into `folder` (LOCPATH), so that the test does
// not depend on the locales installed; "" or why it cannot be made.
std::string MakeGermanLocale(const std::filesystem::path& folder) {
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE") ||
        std::system("command -v localedef >/dev/null 2>&1") != 0) {
        return "localedef or the locale sources (Debian package locales) are missing";
    }
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? "" : command + " failed";
}

// One rule for every figure quintrel-cli writes, under any locale: a point
// before the decimals, in the listing's clock as in the benchmark's head
// line and tables (the desktop page keeps the user's separator).
TEST(CliListing, FiguresHaveAPointUnderAGermanLocale) {
    test::TempDir locales;
    if (const std::string why_not = MakeGermanLocale(locales.Path()); !why_not.empty()) GTEST_SKIP() << why_not;
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LOCPATH", "LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("LOCPATH", locales.Path().c_str(), 1);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    ASSERT_EQ(UserDecimalSeparator(), ',') << "the German locale is not in effect";

    test::QuietEnvironment quiet;
    quiet.environment.measure_clock = [](std::int32_t) { return 1999.875f; };
    const CliResult text = Cli({}, quiet.environment);
    const CliResult document = Cli({"--json"}, quiet.environment);
    const RecordedCpuid recording = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    CliResult benchmark;
    {
        ScopedCpuidSource source(recording);
        test::KernelRecorder recorder;
        const auto table = recorder.Table();
        quiet.environment.run.kernels = KernelTable(table);
        benchmark = Cli({"--benchmark"}, quiet.environment);
    }
    for (const Saved& variable : saved) {
        if (variable.value) {
            setenv(variable.name, variable.value->c_str(), 1);
        } else {
            unsetenv(variable.name);
        }
    }

    EXPECT_NE(text.out.find("\nProcessor speed:      1999.87 MHz\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\nL1 cache speed:       1999.87 Mhz\n"), std::string::npos) << text.out;
    const json parsed = json::parse(document.out);
    EXPECT_EQ(parsed.at("processor").at("clock").at("mhz"), 1999.875);
    EXPECT_EQ(parsed.at("processor").at("clock").at("text"), "1999.87");
    ASSERT_EQ(benchmark.status, 0) << benchmark.err;
    EXPECT_TRUE(std::regex_search(benchmark.out, std::regex("^Core clock: [0-9]+\\.[0-9] MHz; counter: [0-9]+\\.[0-9] MHz;")))
        << benchmark.out;
    EXPECT_FALSE(std::regex_search(benchmark.out, std::regex("[0-9],[0-9]"))) << benchmark.out;
}

// A recording may hold any bytes in its vendor and brand strings. The text
// listing shows control characters as "?", so that a file cannot send escape
// sequences to the terminal or break lines; the JSON document keeps every
// character (escaped by the writer) and stays valid UTF-8.
TEST(CliListing, ControlCharactersOfARecordingDoNotReachTheTerminal) {
    RecordedCpuid recording = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    // "\x1B[2J" clears a terminal; "\n" would start a line; B5h is "µ" and
    // 81h a byte Windows-1252 leaves undefined.
    const char brand[49] = "Evil\x1B[2J\nCPU \xB5 \x81\x7F end";
    std::uint32_t words[12] = {};
    std::memcpy(words, brand, sizeof words);
    for (std::uint32_t leaf = 0; leaf < 3; ++leaf) {
        recording.Set(0x80000002 + leaf, 0, {words[4 * leaf], words[4 * leaf + 1], words[4 * leaf + 2], words[4 * leaf + 3]});
    }
    test::TempDir dir;
    test::WriteFile(dir / "evil.txt", FormatCpuidDump(recording));

    const CliResult text = Cli({"--load", (dir / "evil.txt").string()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(text.out.find('\x7F'), std::string::npos);
    EXPECT_NE(text.out.find("\n                      Evil?[2J?CPU \xC2\xB5 \xEF\xBF\xBD? end\n"), std::string::npos)
        << text.out;

    const CliResult document = Cli({"--load", (dir / "evil.txt").string(), "--json"});
    ASSERT_EQ(document.status, 0) << document.err;
    EXPECT_EQ(document.out.find('\x1B'), std::string::npos) << "the JSON writer escapes control characters";
    const json parsed = json::parse(document.out);
    EXPECT_EQ(parsed.at("processor").at("values").at("brand_string"),
              "Evil\x1B[2J\nCPU \xC2\xB5 \xEF\xBF\xBD\x7F end");
}

// A recorded virtual machine: the hypervisor after the microarchitecture,
// the flags beyond the page's marks after them; the operating system's counts
// belong to the machine that runs quintrel-cli and are not given.
TEST(CliListing, HypervisorAndFlagsOfARecordedVirtualMachine) {
    const std::string file = test::DataPath("cpuid/AuthenticAMD0A10F11_K19_Genoa_KVM_CPUID.txt").string();
    const CliResult text = Cli({"--load", file});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Codename;             Genoa\n"
                            "Microarchitecture:    Zen 4\n"
                            "Hypervisor:           KVM\n"
                            "Platform:"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\nFlags:                fpu vme de pse"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" avx512f "), std::string::npos);
    EXPECT_EQ(text.out.find("Logical processors:"), std::string::npos);

    const json processor = json::parse(Cli({"--load", file, "--json"}).out).at("processor");
    EXPECT_EQ(processor.at("hypervisor"), (json{{"signature", "KVMKVMKVM"}, {"name", "KVM"}}));
    EXPECT_TRUE(processor.at("logical_processors").is_null());
    EXPECT_TRUE(processor.at("cores").is_null());
    const json& flags = processor.at("flags");
    EXPECT_EQ(flags.front(), "fpu");
    for (const char* flag : {"ssse3", "sse4_2", "avx2", "sha_ni", "bmi2", "hypervisor"}) {
        EXPECT_NE(std::find(flags.begin(), flags.end(), flag), flags.end()) << flag;
    }
    EXPECT_EQ(std::find(flags.begin(), flags.end(), "pni"), flags.end()) << "SSE3 is a mark of the page";

    // A real processor: no hypervisor line, null in JSON.
    const std::string real = test::DataPath("cpuid/AuthenticAMD0A10F11_K19_Genoa_01_CPUID.txt").string();
    EXPECT_EQ(Cli({"--load", real}).out.find("Hypervisor:"), std::string::npos);
    EXPECT_TRUE(json::parse(Cli({"--load", real, "--json"}).out).at("processor").at("hypervisor").is_null());
}

// This machine: the logical processors and cores its kernel reports.
TEST(CliListing, ThisMachinesLogicalProcessorsAndCores) {
    struct Case {
        ProcessorCounts counts;
        const char* logical_line;
        const char* cores_line;
        json logical;
        json cores;
    };
    const Case cases[] = {
        {{16, 8}, "\nLogical processors:   16\n", "\nCores:                8\n", 16, 8},
        // A topology the kernel does not give: the count is not known.
        {{4, 0}, "\nLogical processors:   4\n", "\nCores:\n", 4, nullptr},
    };
    for (const Case& c : cases) {
        test::QuietEnvironment quiet;
        quiet.environment.processor_counts = [&c] { return c.counts; };
        const CliResult text = Cli({}, quiet.environment);
        EXPECT_NE(text.out.find(c.logical_line), std::string::npos) << text.out;
        EXPECT_NE(text.out.find(c.cores_line), std::string::npos) << text.out;
        const json processor = json::parse(Cli({"--json"}, quiet.environment).out).at("processor");
        EXPECT_EQ(processor.at("logical_processors"), c.logical);
        EXPECT_EQ(processor.at("cores"), c.cores);
    }
}

}  // namespace
}  // namespace quintrel
