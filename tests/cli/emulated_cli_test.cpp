// quintrel-cli --benchmark under qemu-user emulating an AMD Phenom, which
// reports MMX, SSE, SSE2 and 3DNow!: the program gates the families by what
// CPUID reports, so every family runs there, 3DNow! included, which this
// machine cannot execute natively. About a minute of emulated kernels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
    const test::EmulatedRun run = test::RunUnderQemu("phenom,-fxsr-opt,-hypervisor", test::CliProgram().string(), {"--benchmark"});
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
    // A Phenom's counter is not invariant, and the emulated processor reports
    // no hypervisor (qemu sets that flag unless told not to), as the real one:
    // the ticks are the cycles.
    EXPECT_TRUE(out.starts_with("Core clock: ")) << out;
    EXPECT_NE(out.find("; cycles: core clock\n"), std::string::npos) << out;
}

// A quick run on an emulated Core 2: the same kernels, the source named, a
// figure for every kernel that ran (emulation gives no real timing: only the
// shape is checked).
TEST(EmulatedCli, QuickBenchmarkOnACore2NamesItsSource) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime does not run under qemu-user";
#endif
    if (!test::QemuAvailable()) {
        GTEST_SKIP() << "qemu-x86_64 (Debian package qemu-user) is not installed";
    }
    const test::EmulatedRun run =
        test::RunUnderQemu("core2duo,-hypervisor", test::CliProgram().string(), {"--benchmark", "--quick", "--json"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const nlohmann::json benchmark = nlohmann::json::parse(run.output).at("benchmark");
    EXPECT_EQ(benchmark.at("cycle_source"), "core clock");
    EXPECT_GT(benchmark.at("tsc_mhz").get<double>(), 0);
    for (const auto& table : benchmark.at("latency")) {
        for (const auto& row : table.at("rows")) {
            if (row.at("measured").get<bool>()) {
                EXPECT_TRUE(row.at("cycles").is_number()) << row.dump();
            } else {
                EXPECT_TRUE(row.at("cycles").is_null()) << row.dump();
            }
        }
    }
}

}  // namespace
}  // namespace quintrel
