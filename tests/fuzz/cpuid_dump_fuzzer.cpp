// libFuzzer target: CPUID recordings as quintrel-cli --load reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quintrel::fuzz::CheckCpuidDump(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
