// The inputs kept from fuzzing (tests/data/fuzz/), replayed through the
// fuzz targets' checks in every normal and sanitizer build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_checks.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

template <typename Check>
int Replay(const std::string& folder, Check check) {
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(QUINTREL_TEST_DATA) / "fuzz" / folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        check(text);  // aborts on a broken round trip; sanitizers catch the rest
        ++inputs;
    }
    return inputs;
}

TEST(FuzzFindings, RunFilesAreRefusedOrReadBack) {
    EXPECT_GT(Replay("run_file", fuzz::CheckRunFile), 0);
    // The recorded run files are accepted.
    for (const char* name : {"turin-vm.json", "pentium4-northwood.json"}) {
        std::ifstream in(fs::path(QUINTREL_TEST_DATA) / "runs" / name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(fuzz::CheckRunFile(text)) << name;
    }
}

TEST(FuzzFindings, CpuidRecordingsAreRefusedOrReadBack) { EXPECT_GT(Replay("cpuid_dump", fuzz::CheckCpuidDump), 0); }

}  // namespace
}  // namespace quintrel
