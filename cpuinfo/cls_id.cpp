/*
 * Fills the shared cls_id record from CPUID leaves 0 and 1, and builds the vendor, brand and key
 * texts. ReadSignature and ReadFeatureFlags each run leaf 1 afresh and overwrite only their own
 * fields. FamilyModelKey and SignatureKey read the stored Family, Model and Stepping without
 * running CPUID, so ReadSignature must run first for the keys to be current.
 */
#include "cpuinfo/cls_id.h"

#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_source.h"

namespace quintrel {

ClsIdUnit cls_id;

void ReadMaxBasicLeaf() {
    cls_id.MaxBasicLeaf = static_cast<std::int32_t>(ExecuteCpuid(0).eax);
}

std::string ReadVendorString() {
    if (!CpuidAvailable()) {
        return "unknown";
    }
    // Building from data and size keeps all 12 bytes, including any NUL the processor returns.
    const std::array<char, 12> chars = VendorBytes(ExecuteCpuid(0));
    return std::string(chars.data(), chars.size());
}

std::string ReadBrandString() {
    std::string bytes;
    bytes.reserve(48);
    for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
        const CpuidRegisters r = ExecuteExtendedCpuid(leaf);
        for (const std::uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) {
            for (int byte = 0; byte < 4; ++byte) {
                // Bytes leave each register lowest first, in EAX, EBX, ECX, EDX order, giving 16
                // bytes per leaf and 48 in all.
                bytes.push_back(static_cast<char>((reg >> (8 * byte)) & 0xFF));
            }
        }
    }
    const std::size_t end = bytes.find('\0');
    if (end != std::string::npos) {
        bytes.resize(end);
    }
    return bytes;
}

void ReadSignature() {
    const CpuidRegisters r = ExecuteCpuid(1);
    cls_id.ProcessorType = static_cast<std::int32_t>((r.eax >> 12) & 0xF);
    cls_id.Family = static_cast<std::int32_t>((r.eax >> 8) & 0xF);
    cls_id.Model = static_cast<std::int32_t>((r.eax >> 4) & 0xF);
    cls_id.Stepping = static_cast<std::int32_t>(r.eax & 0xF);
    cls_id.BrandIndex = static_cast<std::int32_t>(r.ebx & 0xF);
    cls_id.ExtendedFamily = static_cast<std::int32_t>((r.eax >> 20) & 0xF);
}

void ReadFeatureFlags() {
    const CpuidRegisters r = ExecuteCpuid(1);
    cls_id.FeatureEcx.Load(r.ecx);
    cls_id.FeatureEdx.Load(r.edx);
}

std::string InstructionSetClass() {
    ReadFeatureFlags();
    ReadExtendedFeatures();
    // The IA-64 flag is tested before extended bit 29, so a processor reporting both is classed
    // "IA-64".
    if (cls_id.FeatureEdx[30] == 1) {
        return "IA-64";
    }
    if (cpuid.ExtFeatureEdx[29] == 1) {
        return "X86-64-(AA64)";
    }
    return "X86-(IA32)";
}

std::string FamilyModelKey() {
    return std::to_string(cls_id.Family) + std::to_string(cls_id.Model);
}

std::string SignatureKey() {
    return FamilyModelKey() + std::to_string(cls_id.Stepping);
}

}  // namespace quintrel
