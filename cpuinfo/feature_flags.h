// The processor's feature flags by the names Linux gives them in the "flags"
// line of /proc/cpuinfo ("pni", "ssse3", "sse4_1", "avx2", "sha_ni", ...), and
// the hypervisor a virtual machine's processor names in CPUID 40000000h.
//
//   for (const std::string& flag : ReportedFeatureFlags(CurrentCpuidSource())) print(flag);
//
// The flags are read from the CPUID answers alone: a flag the processor
// reports is listed whether or not the running system has turned it on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpuinfo/cpuid_source.h"

namespace quintrel {

enum class CpuidRegister { Eax, Ebx, Ecx, Edx };

// One flag: the leaf, sub-leaf, register and bit that report it, and its
// name. The processor page's own marks (MMX, MMX+, SSE, SSE2, SSE3, 3DNow!,
// extended 3DNow!) are rows too, flagged `page_mark`.
struct FeatureFlagRow {
    std::uint32_t leaf;
    std::uint32_t subleaf;
    CpuidRegister reg;
    std::uint32_t bit;
    std::string_view name;
    bool page_mark = false;
};

// Every flag the program names, in the order /proc/cpuinfo lists them.
std::span<const FeatureFlagRow> FeatureFlagTable();

// The names of the flags the processor reports, in table order, without the
// page's own marks. A leaf beyond the highest one the processor reports (or
// leaf 7 sub-leaf 1 beyond the sub-leaves leaf 7 reports) counts as zeros.
std::vector<std::string> ReportedFeatureFlags(const CpuidSource& source);

// A hypervisor as CPUID 40000000h names it.
struct Hypervisor {
    // EBX, ECX and EDX of 40000000h as 12 characters up to the first NUL
    // ("KVMKVMKVM", "Microsoft Hv", "VMwareVMware"); may be empty.
    std::string signature;
    // "KVM", "Microsoft Hyper-V", "VMware", "Xen", ...: the product the
    // signature belongs to; the signature itself where the program does not
    // know it, "unknown" where the leaf gives none.
    std::string name;

    friend bool operator==(const Hypervisor&, const Hypervisor&) = default;
};

// The hypervisor, where leaf 1 ECX bit 31 says the processor runs under
// one; nothing on a processor that says it does not (the hypervisor leaves
// of such a processor hold whatever it answers for leaves it lacks).
std::optional<Hypervisor> HypervisorOf(const CpuidSource& source);

// The product a 40000000h signature belongs to; empty for a signature the
// program does not know.
std::string_view HypervisorName(std::string_view signature);

}  // namespace quintrel
