#include <gtest/gtest.h>

#include "cpuinfo/cpuid_recorder.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

TEST(CpuidRecorder, RecordingARecordingGivesTheSameAnswers) {
    for (const char* file : {"GenuineIntel00106A4_Bloomfield_CPUID.txt", "AuthenticAMD0000644_K7_Thunderbird_CPUID.txt",
                             "CentaurHauls0000691_C5XL_Nehemiah_CPUID.txt"}) {
        const RecordedCpuid original = test::LoadRecordedCpu(file);
        const RecordedCpuid again = RecordCpuid(original);
        for (const auto& [key, answer] : original.Answers()) {
            if (key.first > 0x800000FF) continue;
            EXPECT_EQ(again.Query(key.first, key.second), answer)
                << file << " leaf " << std::hex << key.first << " sub-leaf " << key.second;
        }
    }
}

TEST(CpuidRecorder, FollowsTheSubleafChainsAndStopsAtTheirEnds) {
    RecordedCpuid cpu;
    cpu.Set(0, 0, {0x0B, 0, 0, 0});
    cpu.Set(4, 0, {0x121, 0, 0, 0});  // data cache
    cpu.Set(4, 1, {0x122, 0, 0, 0});  // instruction cache
    cpu.Set(4, 2, {0x000, 0, 0, 0});  // end of the list
    cpu.Set(4, 3, {0x163, 0, 0, 0});  // beyond the end: not recorded
    cpu.Set(7, 0, {1, 0, 0, 0});
    cpu.Set(7, 1, {0x10, 0, 0, 0});
    cpu.Set(0x0B, 0, {1, 2, 0x100, 0});
    cpu.Set(0x0B, 1, {4, 8, 0x201, 0});
    cpu.Set(0x0B, 2, {0, 0, 0x002, 0});  // level type 0 ends the list
    cpu.Set(0x80000000, 0, {0x80000001, 0, 0, 0});
    const RecordedCpuid r = RecordCpuid(cpu);
    EXPECT_EQ(r.Answers().count({4, 2}), 1u);
    EXPECT_EQ(r.Answers().count({4, 3}), 0u);
    EXPECT_EQ(r.Query(7, 1).eax, 0x10u);
    EXPECT_EQ(r.Answers().count({7, 2}), 0u);
    EXPECT_EQ(r.Answers().count({0x0B, 2}), 1u);
    EXPECT_EQ(r.Answers().count({0x0B, 3}), 0u);
    EXPECT_EQ(r.Answers().count({0x80000001, 0}), 1u);
    EXPECT_EQ(r.Answers().count({0x80000002, 0}), 0u);
}

TEST(CpuidRecorder, ImplausibleMaximaAreCapped) {
    RecordedCpuid cpu;
    cpu.Set(0, 0, {0xFFFFFFFF, 0, 0, 0});
    cpu.Set(0x80000000, 0, {0xFFFFFFFF, 0, 0, 0});
    const RecordedCpuid r = RecordCpuid(cpu);
    EXPECT_LT(r.Answers().size(), 1000u);
    EXPECT_EQ(r.Answers().rbegin()->first.first, kMaxRecordedExtendedLeaf);
}

TEST(CpuidRecorder, NoExtendedLeavesAndNoCpuid) {
    const RecordedCpuid p5 = RecordCpuid(test::LoadRecordedCpu("GenuineIntel0000517_P5_CPUID.txt"));
    EXPECT_EQ(p5.Answers().count({0x80000001, 0}), 0u);
    RecordedCpuid none;
    none.SetAvailable(false);
    const RecordedCpuid r = RecordCpuid(none);
    EXPECT_FALSE(r.Available());
    EXPECT_TRUE(r.Answers().empty());
}

TEST(CpuidRecorder, ThisProcessorRecordsAndReadsBack) {
    const RecordedCpuid live = RecordCpuid(HardwareCpuid());
    const RecordedCpuid back = ParseCpuidDump(FormatCpuidDump(live), "saved");
    EXPECT_EQ(back.Answers(), live.Answers());
    EXPECT_EQ(back.Query(0, 0), HardwareCpuid().Query(0, 0));
}

}  // namespace
}  // namespace quintrel
