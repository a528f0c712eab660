// quintrel-cli --benchmark under qemu-user emulating an AMD Phenom, which
// reports MMX, SSE, SSE2 and 3DNow!: the program gates the families by what
// CPUID reports, so every family runs there, 3DNow! included, which this
// machine cannot execute natively. About a minute of emulated kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "measure/kernels.h"

namespace quintrel {
namespace {

std::string ReadAndRemove(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(path);
    return text.str();
}

TEST(EmulatedCli, EveryReportedFamilyRunsOnAnEmulatedPhenom) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime does not run under qemu-user";
#endif
    if (std::system("command -v qemu-x86_64 > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "qemu-x86_64 is not installed";
    }
    const std::string stem = (std::filesystem::temp_directory_path() /
                              ("quintrel_cli_" + std::to_string(std::random_device{}())))
                                 .string();
    // No core file from an unexpected fault: they run to hundreds of MB.
    const std::string command = "ulimit -c 0; qemu-x86_64 -cpu phenom,-fxsr-opt '" + test::CliProgram().string() +
                                "' --benchmark > '" + stem + ".out' 2> '" + stem + ".err'; echo \"exit $?\" >> '" +
                                stem + ".err'";
    (void)std::system(command.c_str());
    const std::string out = ReadAndRemove(stem + ".out");
    const std::string err = ReadAndRemove(stem + ".err");

    ASSERT_NE(err.find("exit 0\n"), std::string::npos) << err;
    // Progress lines name the kernels in the order they ran: all of them.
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
    for (const char* kernel : {"ThreeDNowPfadd", "ThreeDNowPfmul", "ThreeDNowSqrt24", "Sse2Sqrtsd", "MmxPaddw"}) {
        EXPECT_NE(std::find(ran.begin(), ran.end(), kernel), ran.end()) << kernel << " did not run\n" << err;
    }
    EXPECT_NE(out.find("3DNOW-Single-precision fpu"), std::string::npos) << out;
}

}  // namespace
}  // namespace quintrel
