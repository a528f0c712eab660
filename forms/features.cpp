#include "forms/features.h"

#include <array>

#include "cpuinfo/cpuid_source.h"

namespace quintrel {
namespace {

enum class Register { Eax, Ebx, Ecx, Edx };

// Where each feature's bit is, in the order of the enumeration.
struct FeatureBit {
    Feature feature;
    std::string_view name;
    std::uint32_t leaf;
    std::uint32_t subleaf;
    Register reg;
    int bit;
};

constexpr std::array<FeatureBit, static_cast<std::size_t>(Feature::Count)> kFeatureBits{{
    // feature                 name               leaf        sub  register        bit
    {Feature::X87,             "FPU",             0x1,        0,   Register::Edx,  0},
    {Feature::Cmov,            "CMOV",            0x1,        0,   Register::Edx,  15},
    {Feature::Mmx,             "MMX",             0x1,        0,   Register::Edx,  23},
    {Feature::Sse,             "SSE",             0x1,        0,   Register::Edx,  25},
    {Feature::Sse2,            "SSE2",            0x1,        0,   Register::Edx,  26},
    {Feature::Sse3,            "SSE3",            0x1,        0,   Register::Ecx,  0},
    {Feature::Pclmulqdq,       "PCLMULQDQ",       0x1,        0,   Register::Ecx,  1},
    {Feature::Ssse3,           "SSSE3",           0x1,        0,   Register::Ecx,  9},
    {Feature::Fma,             "FMA",             0x1,        0,   Register::Ecx,  12},
    {Feature::Sse41,           "SSE4.1",          0x1,        0,   Register::Ecx,  19},
    {Feature::Sse42,           "SSE4.2",          0x1,        0,   Register::Ecx,  20},
    {Feature::Popcnt,          "POPCNT",          0x1,        0,   Register::Ecx,  23},
    {Feature::Aes,             "AES",             0x1,        0,   Register::Ecx,  25},
    {Feature::Osxsave,         "OSXSAVE",         0x1,        0,   Register::Ecx,  27},
    {Feature::Avx,             "AVX",             0x1,        0,   Register::Ecx,  28},
    {Feature::F16c,            "F16C",            0x1,        0,   Register::Ecx,  29},
    {Feature::Bmi1,            "BMI1",            0x7,        0,   Register::Ebx,  3},
    {Feature::Avx2,            "AVX2",            0x7,        0,   Register::Ebx,  5},
    {Feature::Bmi2,            "BMI2",            0x7,        0,   Register::Ebx,  8},
    {Feature::Avx512F,         "AVX512F",         0x7,        0,   Register::Ebx,  16},
    {Feature::Avx512Dq,        "AVX512DQ",        0x7,        0,   Register::Ebx,  17},
    {Feature::Adx,             "ADX",             0x7,        0,   Register::Ebx,  19},
    {Feature::Avx512Ifma,      "AVX512_IFMA",     0x7,        0,   Register::Ebx,  21},
    {Feature::Sha,             "SHA",             0x7,        0,   Register::Ebx,  29},
    {Feature::Avx512Bw,        "AVX512BW",        0x7,        0,   Register::Ebx,  30},
    {Feature::Avx512Vl,        "AVX512VL",        0x7,        0,   Register::Ebx,  31},
    {Feature::Avx512Vbmi,      "AVX512_VBMI",     0x7,        0,   Register::Ecx,  1},
    {Feature::Gfni,            "GFNI",            0x7,        0,   Register::Ecx,  8},
    {Feature::Vaes,            "VAES",            0x7,        0,   Register::Ecx,  9},
    {Feature::Vpclmulqdq,      "VPCLMULQDQ",      0x7,        0,   Register::Ecx,  10},
    {Feature::Avx512Vnni,      "AVX512_VNNI",     0x7,        0,   Register::Ecx,  11},
    {Feature::Avx512Vpopcntdq, "AVX512_VPOPCNTDQ", 0x7,       0,   Register::Ecx,  14},
    {Feature::Avx512Fp16,      "AVX512_FP16",     0x7,        0,   Register::Edx,  23},
    {Feature::Avx512Bf16,      "AVX512_BF16",     0x7,        1,   Register::Eax,  5},
    {Feature::Lzcnt,           "LZCNT",           0x80000001, 0,   Register::Ecx,  5},
    {Feature::ThreeDNow,       "3DNow!",          0x80000001, 0,   Register::Edx,  31},
}};

std::uint32_t Pick(const CpuidRegisters& r, Register reg) {
    switch (reg) {
        case Register::Eax: return r.eax;
        case Register::Ebx: return r.ebx;
        case Register::Ecx: return r.ecx;
        case Register::Edx: return r.edx;
    }
    return 0;
}

}  // namespace

std::string_view FeatureName(Feature feature) {
    const auto index = static_cast<std::size_t>(feature);
    return index < kFeatureBits.size() ? kFeatureBits[index].name : std::string_view("?");
}

std::string_view OsStateName(OsState state) {
    switch (state) {
        case OsState::Legacy: return "-";
        case OsState::Avx: return "XCR0 YMM";
        case OsState::Avx512: return "XCR0 ZMM";
    }
    return "?";
}

bool ProcessorFeatures::StateEnabled(OsState state) const {
    switch (state) {
        case OsState::Legacy: return true;
        case OsState::Avx: return xcr0 && (*xcr0 & kXcr0Avx) == kXcr0Avx;
        case OsState::Avx512: return xcr0 && (*xcr0 & kXcr0Avx512) == kXcr0Avx512;
    }
    return false;
}

ProcessorFeatures ReadProcessorFeatures(std::uint64_t (*read_xcr0)()) {
    ProcessorFeatures result;
    if (!CpuidAvailable()) {
        return result;
    }
    const std::uint32_t highest = ExecuteCpuid(0).eax;
    const std::uint32_t highest_extended = ExecuteCpuid(0x80000000).eax;
    const std::uint32_t highest_leaf7_subleaf = highest >= 7 ? ExecuteCpuidSubleaf(7, 0).eax : 0;
    for (const FeatureBit& bit : kFeatureBits) {
        const bool extended = bit.leaf >= 0x80000000;
        if ((extended && (highest_extended < 0x80000000 || bit.leaf > highest_extended)) ||
            (!extended && bit.leaf > highest) || (bit.leaf == 7 && bit.subleaf > highest_leaf7_subleaf)) {
            continue;
        }
        const CpuidRegisters answer = ExecuteCpuidSubleaf(bit.leaf, bit.subleaf);
        if ((Pick(answer, bit.reg) >> bit.bit) & 1u) {
            result.features.Add(bit.feature);
        }
    }
    if (result.features.Has(Feature::Osxsave) && read_xcr0 != nullptr) {
        result.xcr0 = read_xcr0();
    }
    return result;
}

std::uint64_t ReadXcr0() {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

ProcessorFeatures ThisProcessorFeatures() { return ReadProcessorFeatures(ReadXcr0); }

}  // namespace quintrel
