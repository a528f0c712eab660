/*
 * Checks the text form of recorded CPUID answers and the way a recording takes the place of the
 * processor. ParseCpuidDump turns dump text into a RecordedCpuid whose Query answers each listed
 * leaf and subleaf. Malformed input is rejected with a CpuidDumpError that carries the file name
 * and the line. LoadCpuidDump adds checks for missing, unreadable or oversized files, and
 * FormatCpuidDump is checked as the inverse of parsing over every recorded processor.
 * ScopedCpuidSource objects stack: the innermost one answers ExecuteCpuid and CpuidAvailable, and
 * once every scope ends the real processor answers again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

TEST(CpuidDump, ReadsTheLineVariantsOfTheFormat) {
    // The colon after the leaf number is optional, and blanks or tabs may stand in its place. A
    // bracketed SL tag gives the subleaf, and further bracketed text is ignored. A line starting
    // with # is kept as a comment without the # and the blank after it.
    const RecordedCpuid r = ParseCpuidDump(
        "# processor: test\n"
        "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n"
        "CPUID 00000001  \t00000F24-00010809-00000000-3FEBFBFF\n"
        "CPUID 00000004 1C004121-01C0003F-0000003F-00000000 [SL 00] [L1D: 32 KB]\n"
        "CPUID 00000004: 1C004122-01C0003F-0000003F-00000000 [SL 01]\n"
        "CPUID 80000002: 20202020-20202020-20202020-6E492020 [GenuineIntel]\n"
        "CPUID 00000001: 11111111-11111111-11111111-11111111\n",
        "inline");
    EXPECT_EQ(r.Query(0, 0), (CpuidRegisters{0x2, 0x756E6547, 0x6C65746E, 0x49656E69}));
    EXPECT_EQ(r.Query(1, 0).eax, 0xF24u) << "the first line of a leaf wins";
    // Subleaf 1 comes from the [SL 01] tag; subleaf 0 would give 1C004121h.
    EXPECT_EQ(r.Query(4, 1).eax, 0x1C004122u);
    EXPECT_EQ(r.Query(0x80000002, 0).edx, 0x6E492020u);
    EXPECT_EQ(r.Query(0x80000008, 0), CpuidRegisters{}) << "an unlisted leaf answers zeros";
    ASSERT_EQ(r.Comments().size(), 1u);
    EXPECT_EQ(r.Comments()[0], "processor: test");
}

TEST(CpuidDump, MalformedLinesNameTheLine) {
    struct Case {
        const char* text;
        int line;
    } cases[] = {
        {"CPUID 00000000: 00000002-756E6547-6C65746E\n", 1},                  // truncated
        {"# c\nCPUID 0000000G: 00000002-756E6547-6C65746E-49656E69\n", 2},    // bad hex
        {"CPUID 00000000: 00000002-756E6547-6C65746E-49656E69 junk\n", 1},    // trailing text
        {"hello\n", 1},
        {"CPUID 00000004: 00000000-00000000-00000000-00000000 [SL xy]\n", 1},
    };
    for (const Case& c : cases) {
        try {
            ParseCpuidDump(c.text, "f.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CpuidDumpError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the file name, the line number and a colon.
            EXPECT_EQ(std::string(e.what()).rfind("f.txt:" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
        }
    }
    // Input with no CPUID line at all is refused, even when it has comment lines.
    EXPECT_THROW(ParseCpuidDump("", "empty.txt"), CpuidDumpError);
    EXPECT_THROW(ParseCpuidDump("# only a comment\n", "c.txt"), CpuidDumpError);
}

TEST(CpuidDump, FilesThatCannotBeRead) {
    const auto dir = std::filesystem::temp_directory_path() / "quintrel_dump_test";
    std::filesystem::create_directories(dir);
    EXPECT_THROW(LoadCpuidDump(dir / "missing.txt"), CpuidDumpError);
    EXPECT_THROW(LoadCpuidDump(dir), CpuidDumpError);
    {
        std::ofstream big(dir / "big.txt", std::ios::binary);
        // Seeking past the end and writing one byte makes a file larger than kMaxCpuidDumpBytes
        // without building its content in memory. The stream closes at the end of the block,
        // before LoadCpuidDump opens the file.
        big.seekp(static_cast<std::streamoff>(kMaxCpuidDumpBytes) + 1);
        big.put('\n');
    }
    EXPECT_THROW(LoadCpuidDump(dir / "big.txt"), CpuidDumpError);
    std::filesystem::remove_all(dir);
}

TEST(CpuidDump, EveryRecordedProcessorLoadsAndRoundTrips) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::DataPath("cpuid"))) {
        if (entry.path().extension() != ".txt") continue;
        const RecordedCpuid r = LoadCpuidDump(entry.path());
        const RecordedCpuid again = ParseCpuidDump(FormatCpuidDump(r), "formatted");
        EXPECT_EQ(again.Answers(), r.Answers()) << entry.path();
        EXPECT_EQ(again.Comments(), r.Comments()) << entry.path();
        ++files;
    }
    // The count pins the number of recorded .txt dumps, so a dump that disappears from the data
    // directory, or one that is added, fails here.
    EXPECT_EQ(files, 209);
}

TEST(CpuidSeam, ScopedSourceReplacesTheProcessorAndRestoresIt) {
    const CpuidRegisters live = ExecuteCpuid(0);
    {
        const RecordedCpuid p4 = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
        ScopedCpuidSource scope(p4);
        EXPECT_EQ(ExecuteCpuid(1).eax, 0xF24u);
        RecordedCpuid none;
        none.SetAvailable(false);
        none.Set(0, 0, {1, 2, 3, 4});
        // The inner scope hides the Northwood recording. Its leaf 0 is set but is not answered,
        // because an unavailable source yields zeros.
        ScopedCpuidSource inner(none);
        EXPECT_FALSE(CpuidAvailable());
        EXPECT_EQ(ExecuteCpuid(0), CpuidRegisters{}) << "no CPUID: nothing is executed, all zeros";
    }
    // Both scopes ended at the closing brace, inner first, so the real processor answers again and
    // must match the value read before.
    EXPECT_TRUE(CpuidAvailable());
    EXPECT_EQ(ExecuteCpuid(0), live);
}

}  // namespace
}  // namespace quintrel
