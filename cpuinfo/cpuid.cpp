/*
 * Executes CPUID through ExecuteCpuid, guards access to the extended leaves, and decodes leaf
 * 80000001h. The TCPUID constructor probes once, and ReadExtendedFeatures copies the probe's
 * signature and flags into the global `cpuid`. Each call to ExecuteExtendedCpuid runs leaf
 * 80000000h again through HighestExtendedLeaf.
 */
#include "cpuinfo/cpuid.h"

namespace quintrel {

CpuidUnit cpuid;

namespace {
constexpr std::uint32_t kExtendedBase = 0x80000000u;
}  // namespace

std::uint32_t HighestExtendedLeaf() {
    const std::uint32_t highest = ExecuteCpuid(kExtendedBase).eax;
    // Example: an answer of 80000008h is kept, and an answer of 0000000Dh gives 0.
    return (highest & 0xFFFF0000u) == kExtendedBase ? highest : 0;
}

CpuidRegisters ExecuteExtendedCpuid(std::uint32_t leaf) {
    const std::uint32_t highest = HighestExtendedLeaf();
    // Leaves below 80000000h are refused as well, so basic leaves cannot be read this way.
    if (highest == 0 || leaf < kExtendedBase || leaf > highest) {
        return {};
    }
    return ExecuteCpuid(leaf);
}

std::array<char, 12> VendorBytes(const CpuidRegisters& leaf0) {
    std::array<char, 12> chars{};
    const std::uint32_t parts[3] = {leaf0.ebx, leaf0.edx, leaf0.ecx};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t byte = 0; byte < 4; ++byte) {
            chars[i * 4 + byte] = static_cast<char>((parts[i] >> (8 * byte)) & 0xFF);
        }
    }
    return chars;
}

TCPUID::TCPUID() {
    ProcType = 0;
    Family = 0;
    Model = 0;
    Stepping = 0;
    Vendor = "unknown";
    Available = Probe();
}

bool TCPUID::Probe() {
    if (!CpuidAvailable()) {
        return false;
    }
    const CpuidRegisters ext = ExecuteExtendedCpuid(0x80000001u);
    RegEax = ext.eax;
    RegEbx = ext.ebx;
    RegEcx = ext.ecx;
    RegEdx = ext.edx;

    // When the leaf is absent all four registers are zero, so family, model and stepping read 0.
    ProcType = static_cast<std::int32_t>((RegEax >> 12) & 0x3);
    Family = static_cast<std::int32_t>((RegEax >> 8) & 0xF);
    Model = static_cast<std::int32_t>((RegEax >> 4) & 0xF);
    Stepping = static_cast<std::int32_t>(RegEax & 0xF);

    for (int bit = 31; bit >= 0; --bit) {
        // Stored in reverse order: bit 31 lands in element 0.
        ExtFeatureBits[static_cast<std::size_t>(31 - bit)] = static_cast<std::int32_t>((RegEdx >> bit) & 1u);
    }

    VendorChars = VendorBytes(ExecuteCpuid(0));
    Vendor.assign(VendorChars.data(), VendorChars.size());
    return true;
}

void ReadExtendedFeatures() {
    const TCPUID probe;
    cpuid.ExtSigFamily = probe.Family;
    cpuid.ExtSigModel = probe.Model;
    cpuid.ExtSigStepping = probe.Stepping;
    // Element i holds bit 31-i, so Set puts each flag back at its bit number. After a failed probe
    // every element is 0, and each flag is set false.
    for (std::size_t i = 0; i < probe.ExtFeatureBits.size(); ++i) {
        cpuid.ExtFeatureEdx.Set(31 - i, probe.ExtFeatureBits[i] == 1);
    }
}

}  // namespace quintrel
