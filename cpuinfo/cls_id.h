// Unit cls_id: the standard CPUID leaves (vendor, signature, feature flags),
// the brand text and the instruction-set class.
//
// Plain operations over the module values in `cls_id`:
//
//   ReadFeatureFlags();
//   if (cls_id.FeatureEdx[23] == 1) { /* MMX */ }
//   ReadSignature();
//   int family = cls_id.Family;
//
// Every operation executes CPUID afresh and overwrites the values it owns;
// nothing is cached and nothing is reset. Texts are 8-bit Windows-1252.
#pragma once

#include <cstdint>
#include <string>

#include "cpuinfo/register_flags.h"

namespace quintrel {

// The module values of unit cls_id. They start at zero (texts empty) and keep
// whatever the last call of their operation stored.
struct ClsIdUnit {
    std::int32_t MaxBasicLeaf = 0;    // leaf 0 EAX (ReadMaxBasicLeaf)
    std::int32_t ProcessorType = 0;   // leaf 1 EAX bits 12-15 (ReadSignature)
    std::int32_t Family = 0;          // leaf 1 EAX bits 8-11
    std::int32_t Model = 0;           // leaf 1 EAX bits 4-7
    std::int32_t Stepping = 0;        // leaf 1 EAX bits 0-3
    std::int32_t ExtendedFamily = 0;  // leaf 1 EAX bits 20-23 (low four bits of the extended family)
    std::int32_t BrandIndex = 0;      // leaf 1 EBX bits 0-3 (low four bits of the brand index)
    // Leaf 1 EDX by bit number: [23] MMX, [25] SSE, [26] SSE2, [30] IA-64 (ReadFeatureFlags).
    RegisterFlags<32> FeatureEdx;
    // Leaf 1 ECX bits 0-10 by bit number: [0] SSE3 (ReadFeatureFlags).
    RegisterFlags<11> FeatureEcx;
};
extern ClsIdUnit cls_id;

// Leaf 0: sets cls_id.MaxBasicLeaf.
void ReadMaxBasicLeaf();

// Leaf 0: the 12 vendor characters ("GenuineIntel", "AuthenticAMD", ...),
// exactly 12 bytes as the processor gives them; "unknown" without CPUID.
std::string ReadVendorString();

// Leaves 80000002h-80000004h: the brand text, up to the first NUL (all 48
// characters when there is none), leading blanks kept. Leaves the processor
// does not report (see HighestExtendedLeaf) count as zeros, so a processor
// without them has the empty brand text.
std::string ReadBrandString();

// Leaf 1: sets ProcessorType, Family, Model, Stepping, ExtendedFamily, BrandIndex.
void ReadSignature();

// Leaf 1: sets FeatureEdx and FeatureEcx.
void ReadFeatureFlags();

// "IA-64", "X86-64-(AA64)" or "X86-(IA32)". Runs ReadFeatureFlags and
// ReadExtendedFeatures.
std::string InstructionSetClass();

// Decimal Family followed by decimal Model ("68" for family 6, model 8).
std::string FamilyModelKey();

// FamilyModelKey followed by decimal Stepping ("6810" for 6, 8, 10).
std::string SignatureKey();

}  // namespace quintrel
