// This machine may lack 3DNow!: the 3DNow! kernels run in the probe program
// under qemu-user emulating an AMD Phenom, which has 3DNow!. qemu's counter
// is the host's, so a result is host ticks per emulated iteration.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "measure/fpu_control.h"
#include "measure/kernels.h"
#include "support/emulation.h"

namespace quintrel {
namespace {

// The probe program runs one kernel and reports what it left behind.
test::EmulatedRun RunProbeUnderQemu(const std::string& cpu, const std::string& kernel) {
    const std::filesystem::path probe =
        std::filesystem::path(QUINTREL_BINARY_DIR) / "tests" / "quintrel_kernel_probe";
    return test::RunUnderQemu(cpu, probe.string(), {kernel});
}

class Emulated3DNow : public testing::TestWithParam<KernelEntry> {};

TEST_P(Emulated3DNow, KernelRunsOnAProcessorWith3DNow) {
    const KernelEntry& entry = GetParam();
    const test::EmulatedRun run = RunProbeUnderQemu("phenom", std::string(entry.name));
    ASSERT_EQ(run.exit_code, 0) << "qemu-x86_64 (Debian package qemu-user) running the probe:\n"
                                << run.output << run.errors;
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    ASSERT_EQ(line, "3dnow 1") << "the emulated processor reports 3DNow!\n" << run.errors;
    std::getline(lines, line);
    std::cout << line << "\n";

    std::istringstream fields(line);
    std::string name, key;
    std::int32_t result = -1;
    unsigned clobbered = 1, fcw = 0, fsw = 0xFFFF, tags = 0xFF, mxcsr = 0;
    int others = 0;
    double sum = 0;
    fields >> name >> key >> result >> key >> std::hex >> clobbered >> key >> fcw >> key >> fsw >>
        key >> tags >> key >> mxcsr >> key >> std::dec >> others >> key >> sum;
    ASSERT_FALSE(fields.fail()) << line;
    EXPECT_EQ(name, entry.name);
    // Emulated, an iteration takes some host ticks; thousands would be absurd.
    EXPECT_GT(result, 0);
    EXPECT_LT(result, 10000);
    EXPECT_EQ(others, 1) << "a kernel writes its own slot only";
    EXPECT_EQ(clobbered, 0u);
    EXPECT_EQ(fcw & ~0x40u, kProgramFpuControlWord) << "bit 6 is reserved";
    EXPECT_EQ(tags, 0u) << "x87 registers left in use";
    EXPECT_EQ(fsw & 0x3880u, 0u) << "stack top moved or an exception is pending";
    EXPECT_EQ(sum, 3.75) << "x87 arithmetic after the kernel";
}

std::vector<KernelEntry> ThreeDNowKernels() {
    std::vector<KernelEntry> entries;
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.family == KernelFamily::ThreeDNow && entry.run != nullptr) {
            entries.push_back(entry);
        }
    }
    return entries;
}

INSTANTIATE_TEST_SUITE_P(UnderQemu, Emulated3DNow, testing::ValuesIn(ThreeDNowKernels()),
                         [](const testing::TestParamInfo<KernelEntry>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quintrel
