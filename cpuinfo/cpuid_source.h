// The one seam through which every CPUID of the program passes.
//
// By default the answers come from the processor itself. A test, or
// quintrel-cli --load, installs another source (recorded answers of a real
// processor) for as long as a ScopedCpuidSource lives.
#pragma once

#include <cstdint>

namespace quintrel {

struct CpuidRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;

    friend bool operator==(const CpuidRegisters&, const CpuidRegisters&) = default;
};

class CpuidSource {
public:
    virtual ~CpuidSource() = default;
    // Whether the processor has the CPUID instruction (the EFLAGS ID bit test).
    virtual bool Available() const = 0;
    // The answer to CPUID with EAX = leaf and ECX = subleaf.
    virtual CpuidRegisters Query(std::uint32_t leaf, std::uint32_t subleaf) const = 0;
};

// The processor this program runs on.
const CpuidSource& HardwareCpuid();

// The source in force: the hardware unless a ScopedCpuidSource is active.
const CpuidSource& CurrentCpuidSource();

// Installs a source for its lifetime and restores the previous one after.
class ScopedCpuidSource {
public:
    explicit ScopedCpuidSource(const CpuidSource& source);
    ~ScopedCpuidSource();
    ScopedCpuidSource(const ScopedCpuidSource&) = delete;
    ScopedCpuidSource& operator=(const ScopedCpuidSource&) = delete;

private:
    const CpuidSource* previous_;
};

// CPUID support test: whether bit 21 of EFLAGS (the ID flag) can be toggled,
// as answered by the current source.
bool CpuidAvailable();

// Executes CPUID with EAX = leaf through the current source. ECX is 0: none of
// the leaves the identification reads has sub-leaves. When the processor has
// no CPUID, all four registers read zero and nothing is executed.
CpuidRegisters ExecuteCpuid(std::uint32_t leaf);

// The same with an explicit sub-leaf in ECX (used to record every sub-leaf).
CpuidRegisters ExecuteCpuidSubleaf(std::uint32_t leaf, std::uint32_t subleaf);

}  // namespace quintrel
