#include "cpuinfo/cpuid_source.h"

namespace quintrel {
namespace {

// EFLAGS bit 21: a program that can flip it may execute CPUID.
constexpr std::uint64_t kIdFlag = 1u << 21;

bool IdFlagToggles() {
    std::uint64_t before = 0;
    std::uint64_t after = 0;
    asm volatile(
        "pushfq\n\t"
        "popq %0\n\t"
        "movq %0, %1\n\t"
        "xorq %2, %1\n\t"
        "pushq %1\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "popq %1\n\t"
        : "=&r"(before), "=&r"(after)
        : "r"(kIdFlag)
        : "cc");
    return ((before ^ after) & kIdFlag) != 0;
}

class Hardware final : public CpuidSource {
public:
    bool Available() const override { return IdFlagToggles(); }

    CpuidRegisters Query(std::uint32_t leaf, std::uint32_t subleaf) const override {
        CpuidRegisters r;
        asm volatile("cpuid"
                     : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx)
                     : "a"(leaf), "c"(subleaf));
        return r;
    }
};

const CpuidSource* g_current = nullptr;

}  // namespace

const CpuidSource& HardwareCpuid() {
    static const Hardware hardware;
    return hardware;
}

const CpuidSource& CurrentCpuidSource() {
    return g_current != nullptr ? *g_current : HardwareCpuid();
}

ScopedCpuidSource::ScopedCpuidSource(const CpuidSource& source) : previous_(g_current) {
    g_current = &source;
}

ScopedCpuidSource::~ScopedCpuidSource() { g_current = previous_; }

bool CpuidAvailable() { return CurrentCpuidSource().Available(); }

CpuidRegisters ExecuteCpuid(std::uint32_t leaf) { return ExecuteCpuidSubleaf(leaf, 0); }

CpuidRegisters ExecuteCpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf) {
    const CpuidSource& source = CurrentCpuidSource();
    if (!source.Available()) {
        return {};
    }
    return source.Query(leaf, subleaf);
}

}  // namespace quintrel
