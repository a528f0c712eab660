// libFuzzer target: run files as --compare and the desktop program read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quintrel::fuzz::CheckRunFile(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
