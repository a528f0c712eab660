// quintrel-cli --benchmark under qemu-user emulating an AMD Phenom, which
// reports MMX, SSE, SSE2 and 3DNow!: the program gates the families by what
// CPUID reports, so every family runs there, 3DNow! included, which this
// machine cannot execute natively. About a minute of emulated kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_support.h"
#include "measure/kernels.h"
#include "support/emulation.h"

namespace quintrel {
namespace {

TEST(EmulatedCli, EveryReportedFamilyRunsOnAnEmulatedPhenom) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime does not run under qemu-user";
#endif
    if (!test::QemuAvailable()) {
        GTEST_SKIP() << "qemu-x86_64 (Debian package qemu-user) is not installed";
    }
    const test::EmulatedRun run = test::RunUnderQemu("phenom,-fxsr-opt", test::CliProgram().string(), {"--benchmark"});
    const std::string& out = run.output;
    const std::string& err = run.errors;

    ASSERT_EQ(run.exit_code, 0) << err;
    // Progress lines name the kernels as they run: every kernel of the table.
    std::vector<std::string> ran;
    for (const std::string& line : test::Lines(err)) {
        const auto colon = line.find(": ");
        if (line.rfind("kernel ", 0) == 0 && colon != std::string::npos) {
            ran.push_back(line.substr(colon + 2));
        }
    }
    std::vector<std::string> every;
    for (const KernelEntry& kernel : kKernelTable) {
        if (kernel.run != nullptr) {
            every.push_back(std::string(kernel.name));
        }
    }
    std::vector<std::string> ran_sorted = ran;
    std::sort(ran_sorted.begin(), ran_sorted.end());
    std::sort(every.begin(), every.end());
    EXPECT_EQ(ran_sorted, every) << err;
    EXPECT_NE(out.find("3DNOW-Single-precision fpu"), std::string::npos) << out;
}

}  // namespace
}  // namespace quintrel
