// Unit cpuid: the CPUID support test, the extended signature and the extended
// feature flags of leaf 80000001h.
//
//   ReadExtendedFeatures();
//   if (cpuid.ExtFeatureEdx[31] == 1) { /* 3DNow! */ }
//
// Every call executes CPUID afresh (through ExecuteCpuid) and overwrites the
// values it owns; nothing is cached.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/register_flags.h"

namespace quintrel {

// Leaf 80000000h answers with the highest extended leaf. Returns 0 when the
// processor has no extended leaves: without CPUID, or when the answer is not
// of the form 8000xxxxh (processors without extended leaves answer an unknown
// leaf with the data of some other leaf).
std::uint32_t HighestExtendedLeaf();

// Executes an extended leaf (80000001h and above) when the processor reports
// it, and answers four zeros otherwise, never garbage from an absent leaf.
CpuidRegisters ExecuteExtendedCpuid(std::uint32_t leaf);

// The 12 vendor characters of a leaf-0 answer: EBX, EDX, ECX, each register
// least significant byte first ("GenuineIntel").
std::array<char, 12> VendorBytes(const CpuidRegisters& leaf0);

// One probe of leaf 80000001h and of the vendor text of leaf 0. The object is
// short-lived: ReadExtendedFeatures builds one, copies what it needs and drops it.
class TCPUID {
public:
    // Zeroes the fields, sets Vendor to "unknown", then runs Probe.
    TCPUID();

    // Reads leaf 80000001h and the vendor of leaf 0 into the fields. Returns
    // false, leaving the fields as they are, when the processor has no CPUID.
    bool Probe();

    bool Available = false;  // CPUID supported (the result of Probe)
    std::uint32_t RegEax = 0;  // leaf 80000001h registers (zeros when the leaf is absent)
    std::uint32_t RegEbx = 0;
    std::uint32_t RegEcx = 0;
    std::uint32_t RegEdx = 0;
    std::int32_t ProcType = 0;  // RegEax bits 12-13
    std::int32_t Family = 0;    // RegEax bits 8-11
    std::int32_t Model = 0;     // RegEax bits 4-7
    std::int32_t Stepping = 0;  // RegEax bits 0-3
    std::array<char, 12> VendorChars{};  // leaf 0 EBX, EDX, ECX, each low byte first
    std::string Vendor;                  // VendorChars as a text; "unknown" until a probe succeeds
    // One flag per bit of RegEdx in reading order: element 0 is bit 31, element
    // 31 is bit 0. Callers want cpuid.ExtFeatureEdx, which is indexed by bit.
    std::array<std::int32_t, 32> ExtFeatureBits{};
};

// The module values of unit cpuid, published by ReadExtendedFeatures. They
// start at zero and keep the last reading.
struct CpuidUnit {
    std::int32_t ExtSigFamily = 0;    // leaf 80000001h EAX bits 8-11
    std::int32_t ExtSigModel = 0;     // leaf 80000001h EAX bits 4-7
    std::int32_t ExtSigStepping = 0;  // leaf 80000001h EAX bits 0-3
    // Leaf 80000001h EDX by bit number: [31] 3DNow!, [30] extended 3DNow!,
    // [29] long mode, [22] MMX extensions.
    RegisterFlags<32> ExtFeatureEdx;
};
extern CpuidUnit cpuid;

// Builds a TCPUID and publishes its extended signature and flags in `cpuid`.
void ReadExtendedFeatures();

}  // namespace quintrel
