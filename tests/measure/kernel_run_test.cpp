// Runs every kernel this processor supports once (100,000,000 iterations
// each, a fraction of a second) and checks what it leaves behind.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "cpuinfo/cpuid_source.h"
#include "kernel_check.h"
#include "measure/fpu_control.h"
#include "measure/kernels.h"

namespace quintrel {
namespace {

bool ProcessorHas(KernelFamily family) {
    const auto bit = [](std::uint32_t value, int n) { return ((value >> n) & 1) != 0; };
    const std::uint32_t edx = ExecuteCpuid(1).edx;
    switch (family) {
        case KernelFamily::Mmx:
            return bit(edx, 23);
        case KernelFamily::Fpu:
            return true;
        case KernelFamily::Sse:
            return bit(edx, 25);
        case KernelFamily::Sse2:
            return bit(edx, 26);
        case KernelFamily::ThreeDNow:
            return ExecuteCpuid(0x80000000).eax >= 0x80000001 &&
                   bit(ExecuteCpuid(0x80000001).edx, 31);
    }
    return false;
}

class KernelRun : public testing::TestWithParam<KernelEntry> {
protected:
    void SetUp() override { SetProgramFpuControlWord(); }
};

TEST_P(KernelRun, StoresAPlausibleResultInItsSlotAndLeavesTheFpuClean) {
    const KernelEntry& entry = GetParam();
    if (!ProcessorHas(entry.family)) {
        GTEST_SKIP() << "this processor has no " << FamilyName(entry.family)
                     << " (the emulated-processor test runs the 3DNow! kernels)";
    }
    const test::KernelObservation seen = test::RunAndObserve(entry);
    std::cout << test::FormatObservation(entry, seen) << "\n";

    // Ticks per iteration: 0 is possible when the core runs faster than the
    // counter; a few thousand would mean the measurement is broken.
    EXPECT_GE(seen.result, 0);
    EXPECT_LT(seen.result, 1000);
    EXPECT_TRUE(seen.other_slots_untouched) << "a kernel writes its own slot only";
    EXPECT_EQ(seen.clobbered_callee_saved, 0u) << "bit 0 = rbx, 1 = rbp, 2..5 = r12..r15";
    EXPECT_EQ(seen.fpu_control & ~0x40, kProgramFpuControlWord) << "bit 6 is reserved";
    EXPECT_EQ(seen.mxcsr & ~0x3Fu, kProgramMxcsr) << "the MXCSR control bits stay";
    EXPECT_EQ(static_cast<unsigned>(seen.fpu_tags), 0u) << "x87 registers left in use (missing EMMS?)";
    EXPECT_EQ((seen.fpu_status >> 11) & 7, 0) << "x87 stack top moved";
    EXPECT_EQ(seen.fpu_status & 0x80, 0) << "an unmasked x87 exception is pending";
    EXPECT_EQ(seen.x87_sum, 3.75) << "x87 arithmetic after the kernel";
}

std::vector<KernelEntry> KernelsWithCode() {
    std::vector<KernelEntry> entries;
    for (const KernelEntry& entry : kKernelTable) {
        if (entry.run != nullptr) {
            entries.push_back(entry);
        }
    }
    return entries;
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, KernelRun, testing::ValuesIn(KernelsWithCode()),
                         [](const testing::TestParamInfo<KernelEntry>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quintrel
