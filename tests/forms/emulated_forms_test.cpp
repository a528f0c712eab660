// quintrel-cli --instructions under qemu-user as processors this machine is
// not: a Westmere without AVX runs its SSE4.2 and AES-NI forms and never executes an AVX
// one (an invalid opcode would end the program with SIGILL); a Haswell runs
// the AVX2 forms under emulation but none of AVX-512. Emulation gives no real
// timing: only which forms ran is checked.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "support/emulation.h"

namespace quintrel {
namespace {

std::string CliProgram() { return std::string(QUINTREL_BINARY_DIR) + "/cli/quintrel-cli"; }

nlohmann::json Families(const test::EmulatedRun& run) {
    return nlohmann::json::parse(run.output).at("instructions").at("families");
}

class EmulatedForms : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer runtime does not run under qemu-user";
#endif
        if (!test::QemuAvailable()) GTEST_SKIP() << "qemu-x86_64 (Debian package qemu-user) is not installed";
    }
};

TEST_F(EmulatedForms, AProcessorWithoutAvxRunsNoAvxForm) {
    const test::EmulatedRun run =
        test::RunUnderQemu("Westmere", CliProgram(), {"--instructions", "--quick", "--json"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::set<std::string> without = {"AVX", "AVX2", "FMA3", "F16C", "AVX-512", "SHA", "GFNI", "BMI", "3DNow!"};
    const std::set<std::string> with = {"MMX", "FPU", "SSE", "SSE2", "SSE3", "SSSE3", "SSE4.1", "SSE4.2", "Scalar",
                                        "Memory"};
    for (const auto& family : Families(run)) {
        const std::string name = family.at("family");
        for (const auto& row : family.at("rows")) {
            SCOPED_TRACE(row.at("id").get<std::string>());
            if (without.count(name) != 0) {
                EXPECT_FALSE(row.at("ran").get<bool>());
                EXPECT_TRUE(row.at("latency").is_null());
                EXPECT_TRUE(row.at("not_run").get<std::string>().starts_with("not run on this processor: it has no "));
            }
            if (with.count(name) != 0) {
                EXPECT_TRUE(row.at("ran").get<bool>()) << row.at("not_run");
            }
        }
    }
    // The AES rows of the family: AES-NI ran; VAES on YMM registers did not.
    for (const auto& family : Families(run)) {
        if (family.at("family") != "AES") continue;
        for (const auto& row : family.at("rows")) {
            EXPECT_EQ(row.at("ran").get<bool>(), row.at("id") != "vaesenc-ymm" && row.at("id") != "vaesenc-zmm")
                << row.at("id");
        }
    }
}

TEST_F(EmulatedForms, AnEmulatedHaswellRunsTheAvx2FormsButNoAvx512) {
    const test::EmulatedRun avx2 =
        test::RunUnderQemu("Haswell", CliProgram(), {"--instructions", "--quick", "--family", "avx2", "--json"});
    ASSERT_EQ(avx2.exit_code, 0) << avx2.errors;
    const auto families = Families(avx2);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families[0].at("family"), "AVX2");
    for (const auto& row : families[0].at("rows")) {
        EXPECT_TRUE(row.at("ran").get<bool>()) << row.at("id") << ": " << row.at("not_run");
        EXPECT_GT(row.at("latency").at("cycles").get<double>(), 0) << row.at("id");
    }

    const test::EmulatedRun avx512 =
        test::RunUnderQemu("Haswell", CliProgram(), {"--instructions", "--quick", "--family", "AVX-512"});
    ASSERT_EQ(avx512.exit_code, 0) << avx512.errors;
    EXPECT_NE(avx512.output.find("AVX-512  (not run on this processor: it has no AVX512F"), std::string::npos)
        << avx512.output;
    EXPECT_NE(avx512.output.find("0 of 16 forms measured"), std::string::npos) << avx512.output;
}

// The 3DNow! forms, whose bytes the generator writes itself (the assembler
// has no 3DNow!), run on an emulated Phenom.
TEST_F(EmulatedForms, AnEmulatedPhenomRunsThe3DNowForms) {
    const test::EmulatedRun run = test::RunUnderQemu("phenom,-fxsr-opt,-hypervisor", CliProgram(),
                                                     {"--instructions", "--quick", "--family", "3dnow", "--json"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const auto families = Families(run);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families[0].at("family"), "3DNow!");
    EXPECT_EQ(families[0].at("rows").size(), 6u);
    for (const auto& row : families[0].at("rows")) {
        EXPECT_TRUE(row.at("ran").get<bool>()) << row.at("id") << ": " << row.at("not_run");
        EXPECT_TRUE(row.at("kernel_loop").is_object()) << row.at("id");
    }
}

}  // namespace
}  // namespace quintrel
