// --save writes this processor's CPUID answers; --load identifies the
// processor of such a file as if it were this one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_recorder.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

using nlohmann::json;
using test::Cli;
using test::CliResult;
using test::Lines;

// The rows of a JSON listing by key, without those the other listing left out.
std::vector<json> RowsWithout(const json& processor, const std::set<std::string>& keys) {
    std::vector<json> rows;
    for (const json& row : processor.at("rows")) {
        if (!keys.count(row.at("key").get<std::string>())) rows.push_back(row);
    }
    return rows;
}

// Saved on this machine and loaded again, the processor lists as the live
// listing does, apart from what only the running machine gives.
TEST(CliRecording, SaveThenLoadReproducesTheLiveListing) {
    test::TempDir dir;
    const std::string file = (dir / "this.txt").string();
    const CliResult saved = Cli({"--save", file});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, "");

    // The same leaves and sub-leaves as a recording made now. Some answers
    // depend on the core the thread runs on (APIC ids in leaves 1, 0Bh,
    // 8000001Eh), so only answers that do not are compared.
    const RecordedCpuid reloaded = LoadCpuidDump(file);
    const RecordedCpuid now = RecordCpuid(HardwareCpuid());
    ASSERT_EQ(reloaded.Answers().size(), now.Answers().size());
    for (const auto& [key, answer] : now.Answers()) {
        ASSERT_TRUE(reloaded.Answers().count(key)) << std::hex << key.first << " " << key.second;
    }
    for (const std::uint32_t leaf : {0x0u, 0x80000000u, 0x80000002u, 0x80000003u, 0x80000004u}) {
        EXPECT_EQ(reloaded.Query(leaf, 0), now.Query(leaf, 0)) << std::hex << leaf;
    }
    EXPECT_EQ(reloaded.Query(1, 0).eax, now.Query(1, 0).eax);
    EXPECT_EQ(saved.out, "Saved " + std::to_string(reloaded.Answers().size()) +
                             " CPUID answers of this processor to " + file + ".\n");

    const CliResult live = Cli({"--json"});
    const CliResult loaded = Cli({"--load", file, "--json"});
    ASSERT_EQ(live.status, 0) << live.err;
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const json live_processor = json::parse(live.out).at("processor");
    const json loaded_processor = json::parse(loaded.out).at("processor");
    std::set<std::string> left_out;
    for (const json& key : loaded_processor.at("left_out")) left_out.insert(key.get<std::string>());
    EXPECT_EQ(RowsWithout(live_processor, left_out), RowsWithout(loaded_processor, {}));
    EXPECT_EQ(live_processor.at("features"), loaded_processor.at("features"));
}

// For every recorded processor: its answers saved by --save (with the
// processor installed as the CPUID source) and loaded again list exactly
// like the original file. Whatever the identification reads, the recorder
// has recorded.
TEST(CliRecording, EveryRecordedProcessorSurvivesSaveAndLoad) {
    test::TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(test::DataPath("cpuid"))) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const RecordedCpuid original = LoadCpuidDump(entry.path());
        const std::string copy = (dir / entry.path().filename().string()).string();
        {
            ScopedCpuidSource source(original);
            const CliResult saved = Cli({"--save", copy});
            ASSERT_EQ(saved.status, 0) << saved.err;
        }
        const CliResult from_original = Cli({"--load", entry.path().string()});
        const CliResult from_copy = Cli({"--load", copy});
        ASSERT_EQ(from_copy.status, 0) << from_copy.err;
        std::vector<std::string> a = Lines(from_original.out), b = Lines(from_copy.out);
        // The line naming the file differs.
        ASSERT_EQ(a.size(), b.size());
        a.erase(a.end() - 2);
        b.erase(b.end() - 2);
        EXPECT_EQ(a, b);
    }
}

// The header names the processor, the program and the date.
TEST(CliRecording, HeaderNamesTheProcessorAndTheRecorder) {
    const RecordedCpuid northwood = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    test::TempDir dir;
    {
        ScopedCpuidSource source(northwood);
        ASSERT_EQ(Cli({"--save", (dir / "p4.txt").string()}).status, 0);
    }
    const std::vector<std::string> lines = Lines(test::ReadFile(dir / "p4.txt"));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "# processor: GenuineIntel0000F24 -- Intel(R) Pentium(R) 4 CPU 1.60GHz");
    EXPECT_EQ(lines[1], "# identified as: Pentium 4a, codename Northwood");
    EXPECT_EQ(lines[2], std::string("# recorded by quintrel-cli ") + CliVersion() +
                            " on 2026-01-02 (UTC): every standard and extended leaf up to the highest reported, "
                            "with sub-leaves");
    EXPECT_EQ(lines[3], "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69");
}

// A file that cannot be written: one line naming it, exit status 1, nothing
// on standard output, and a file already there stays as it was.
TEST(CliRecording, FailedSaveLeavesEarlierFileAlone) {
    test::TempDir dir;
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"missing directory", (dir / "no" / "such" / "dir.txt").string()},
        {"a directory", dir.Path().string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = Cli({"--save", c.path});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_TRUE(result.err.starts_with("quintrel-cli: cannot write \"" + c.path + "\"")) << result.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));

    // Replacing a file of that name works, and leaves no temporary file.
    test::WriteFile(dir / "old.txt", "old content");
    ASSERT_EQ(Cli({"--save", (dir / "old.txt").string()}).status, 0);
    EXPECT_TRUE(test::ReadFile(dir / "old.txt").starts_with("# processor: "));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace quintrel
