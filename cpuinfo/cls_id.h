// Unit cls_id: the standard CPUID leaves (vendor, signature, feature flags),
// the brand text, the instruction-set class, and the naming tables that turn
// vendor and signature into names, codename, process, stepping and package.
//
// Plain operations over the module values in `cls_id`:
//
//   ReadFeatureFlags();
//   if (cls_id.FeatureEdx[23] == 1) { /* MMX */ }
//   ReadSignature();
//   int family = cls_id.Family;
//   std::string name = ProcessorName();  // runs ReadSignature first
//   PackageInfo();
//   show(cls_id.PlatformText, cls_id.FormFactorText);
//
// Every operation executes CPUID afresh and overwrites the values it owns;
// nothing is cached and nothing is reset. Texts are 8-bit Windows-1252.
#pragma once

#include <cstdint>
#include <set>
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
    // Socket and form factor (PackageInfo); kept when no package row applies.
    std::string PlatformText;
    std::string FormFactorText;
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

// The naming tables. Each reads the vendor text afresh and compares it, and
// the signature values as they stand, with its rows; a lookup in which no
// row applies gives the empty text. Only ProcessorName runs ReadSignature, so
// call it first.

// The marketing name ("Pentium III", "K6-2", ...). Runs ReadSignature first.
std::string ProcessorName();

// The core codename ("Coppermine", "Thunderbird", "??" for a model the
// vendor's list does not hold).
std::string ProcessorCodename();

// The manufacturing process ("0.18\xB5", "0.25 \xB5m", "??").
std::string ProcessTechnology();

// The stepping: a named stepping ("6 (cC0)") or the decimal Stepping for
// AMD and Intel processors; empty for other vendors.
std::string SteppingName();

// Sets cls_id.PlatformText and cls_id.FormFactorText from every package row
// that applies, the last one winning; leaves both as they are when none does.
void PackageInfo();

// Every text each table can give (besides the empty text, and the decimal
// stepping of SteppingName), from the same rows the lookups use.
std::set<std::string> ProcessorNameTexts();
std::set<std::string> ProcessorCodenameTexts();
std::set<std::string> ProcessTechnologyTexts();
std::set<std::string> SteppingNameTexts();
std::set<std::string> PlatformTexts();
std::set<std::string> FormFactorTexts();

}  // namespace quintrel
