// What a processor and its operating system let the instruction forms use.
//
// Each feature is one CPUID bit; the operating system's part is XCR0, read
// with XGETBV, which says whose register state it saves on a task switch (the
// upper halves of the YMM registers, the opmask and ZMM registers). A form
// runs only when every feature it needs is reported and the state it uses is
// enabled: without the state bits an AVX instruction faults even on a
// processor that has it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quintrel {

enum class Feature : int {
    X87,         // 1 EDX 0
    Cmov,        // 1 EDX 15
    Mmx,         // 1 EDX 23
    Sse,         // 1 EDX 25
    Sse2,        // 1 EDX 26
    Sse3,        // 1 ECX 0
    Pclmulqdq,   // 1 ECX 1
    Ssse3,       // 1 ECX 9
    Fma,         // 1 ECX 12
    Sse41,       // 1 ECX 19
    Sse42,       // 1 ECX 20
    Popcnt,      // 1 ECX 23
    Aes,         // 1 ECX 25
    Osxsave,     // 1 ECX 27
    Avx,         // 1 ECX 28
    F16c,        // 1 ECX 29
    Bmi1,        // 7.0 EBX 3
    Avx2,        // 7.0 EBX 5
    Bmi2,        // 7.0 EBX 8
    Avx512F,     // 7.0 EBX 16
    Avx512Dq,    // 7.0 EBX 17
    Adx,         // 7.0 EBX 19
    Avx512Ifma,  // 7.0 EBX 21
    Sha,         // 7.0 EBX 29
    Avx512Bw,    // 7.0 EBX 30
    Avx512Vl,    // 7.0 EBX 31
    Avx512Vbmi,  // 7.0 ECX 1
    Gfni,        // 7.0 ECX 8
    Vaes,        // 7.0 ECX 9
    Vpclmulqdq,  // 7.0 ECX 10
    Avx512Vnni,  // 7.0 ECX 11
    Avx512Vpopcntdq,  // 7.0 ECX 14
    Avx512Fp16,  // 7.0 EDX 23
    Avx512Bf16,  // 7.1 EAX 5
    Lzcnt,       // 80000001h ECX 5
    ThreeDNow,   // 80000001h EDX 31
    Count
};

// The CPUID name of a feature: "AVX512_VNNI", "LZCNT", "3DNow!".
std::string_view FeatureName(Feature feature);

class FeatureSet {
public:
    constexpr FeatureSet() = default;
    constexpr FeatureSet(std::initializer_list<Feature> features) {
        for (Feature f : features) bits_ |= Bit(f);
    }
    constexpr bool Has(Feature f) const { return (bits_ & Bit(f)) != 0; }
    constexpr void Add(Feature f) { bits_ |= Bit(f); }
    constexpr bool Contains(FeatureSet other) const { return (bits_ & other.bits_) == other.bits_; }
    // The features of `needed` this set lacks.
    constexpr FeatureSet Missing(FeatureSet needed) const {
        FeatureSet missing;
        missing.bits_ = needed.bits_ & ~bits_;
        return missing;
    }
    constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(FeatureSet, FeatureSet) = default;

private:
    static constexpr std::uint64_t Bit(Feature f) { return std::uint64_t{1} << static_cast<int>(f); }
    std::uint64_t bits_ = 0;
};

// The register state an instruction form works on.
enum class OsState {
    Legacy,  // general, x87, MMX and XMM registers: every x86-64 system saves them
    Avx,     // YMM: XCR0 bits 1 and 2
    Avx512,  // opmask and ZMM: XCR0 bits 1, 2, 5, 6 and 7
};

// "-", "XCR0 YMM", "XCR0 ZMM"
std::string_view OsStateName(OsState state);

inline constexpr std::uint64_t kXcr0Avx = 0x6;
inline constexpr std::uint64_t kXcr0Avx512 = 0xE6;

struct ProcessorFeatures {
    FeatureSet features;
    // XCR0, or none when the operating system has not enabled XSAVE (CPUID 1
    // ECX bit 27 clear) and XGETBV may not be executed.
    std::optional<std::uint64_t> xcr0;

    bool StateEnabled(OsState state) const;
};

// The features through ExecuteCpuid (so that a recorded processor answers in
// tests) and XCR0 from `read_xcr0`, which is called only when CPUID reports
// OSXSAVE.
ProcessorFeatures ReadProcessorFeatures(std::uint64_t (*read_xcr0)());

// XGETBV with ECX = 0 on this processor. Only where OSXSAVE is reported.
std::uint64_t ReadXcr0();

// This processor: ReadProcessorFeatures(ReadXcr0).
ProcessorFeatures ThisProcessorFeatures();

}  // namespace quintrel
