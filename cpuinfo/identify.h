// Processor identification as one value.
//
//   const Identification id = Identify(CurrentCpuidSource());
//   if (id.path == IdentificationPath::Modern) show(id.modern.codename);
//
// Identify reads every answer it needs from the source it is given, once, and
// returns what it found: the signature as numbers (with the display family and
// model), vendor, brand, feature words, the cache sizes in KB, the texts of
// the legacy naming tables, and the row of the modern processor table. It
// leaves the module values of units cls_id and cpuid as it found them, so
// callers need no order of calls and tests need no reset.
//
// Two naming tables answer: the legacy tables (unit cls_id) for the
// processors they list row by row, up to about 2005, and the modern table
// (ModernProcessorTable) for everything after. IdentificationPathOf is the one
// rule that says which applies.
//
// Texts are 8-bit Windows-1252, like the rest of the identification.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/feature_flags.h"

namespace quintrel {

// The signature of leaf 1 EAX, with the display family and model folded in
// the documented way (as the kernel's /proc/cpuinfo shows them): the extended
// family is added to a base family of 15, and the extended model is the high
// nibble of the model for a base family of 6 or above.
struct ProcessorSignature {
    std::uint32_t base_family = 0;      // EAX bits 8-11
    std::uint32_t base_model = 0;       // EAX bits 4-7
    std::uint32_t stepping = 0;         // EAX bits 0-3
    std::uint32_t extended_family = 0;  // EAX bits 20-27
    std::uint32_t extended_model = 0;   // EAX bits 16-19
    std::uint32_t family = 0;           // display family: 6, 15, 25 (19h), ...
    std::uint32_t model = 0;            // display model: 167 (A7h), ...

    friend bool operator==(const ProcessorSignature&, const ProcessorSignature&) = default;
};

ProcessorSignature SignatureOf(std::uint32_t leaf1_eax);

// Cache sizes in KB; 0 where nothing reports the cache. An L3 of AMD and
// Hygon processors is one core complex's, as the other levels are one core's.
struct CacheSizes {
    std::uint32_t l1_code_kb = 0;
    std::uint32_t l1_data_kb = 0;
    std::uint32_t l2_kb = 0;
    std::uint32_t l3_kb = 0;

    friend bool operator==(const CacheSizes&, const CacheSizes&) = default;
};

// Where the cache sizes came from.
enum class CacheLeaves {
    None,              // no leaf describes the caches
    Deterministic,     // leaf 4 (Intel, Centaur, Zhaoxin)
    AmdDeterministic,  // leaf 8000001Dh (AMD, Hygon)
    AmdExtended,       // leaves 80000005h and 80000006h
    Descriptors,       // Intel's leaf-2 descriptors (and its 80000006h L2 size)
};

// The feature words the page and the run test.
struct FeatureWords {
    std::uint32_t leaf1_ecx = 0;
    std::uint32_t leaf1_edx = 0;
    std::uint32_t extended_ecx = 0;  // leaf 80000001h ECX (zeros where the leaf is absent)
    std::uint32_t extended_edx = 0;  // leaf 80000001h EDX

    friend bool operator==(const FeatureWords&, const FeatureWords&) = default;
};

// What the legacy naming tables say, as unit cls_id gives it.
struct LegacyTexts {
    std::string name;
    std::string codename;
    std::string technology;
    std::string stepping;
    std::string platform;     // the package lookup's texts, empty when no row applies
    std::string form_factor;

    friend bool operator==(const LegacyTexts&, const LegacyTexts&) = default;
};

// The vendors the modern table knows. Zhaoxin processors answer either
// "CentaurHauls" or "  Shanghai  ".
enum class ModernVendor { Intel, Amd, Hygon, CentaurZhaoxin };

// What the processor reports beyond its signature and brand, for the rows
// that split processors the signature and brand cannot tell apart (bits).
enum ProcessorTrait : std::uint32_t {
    kTraitL3Cache = 1u << 0,            // an L3 cache is reported
    kTraitMobileCStates = 1u << 1,      // leaf 5 EDX bits 15-12: C3 sub-states (mobile parts)
    kTraitDirectCacheAccess = 1u << 2,  // leaf 1 ECX bit 18 (the Xeon DP platforms)
    kTraitFourCores = 1u << 3,          // leaf 4 EAX bits 31-26: four cores in the package
};

// The traits of a processor: its CPUID answers and the cache sizes found.
std::uint32_t ProcessorTraitsOf(const CpuidSource& source, const CacheSizes& caches);

// One row of the modern processor table: a vendor, a display family, a range
// of display models and, where the signature alone cannot tell, a stepping
// range, a brand-string pattern or traits. The first row that applies answers.
struct ModernRow {
    ModernVendor vendor;
    std::uint32_t family;
    std::uint32_t model_first;
    std::uint32_t model_last;
    std::uint32_t stepping_first;
    std::uint32_t stepping_last;
    // Blank-insensitive, case-insensitive pieces of the brand text, with
    // "(R)" and "(TM)" left out, separated by "|"; any one of them must occur.
    // Empty matches any brand.
    std::string_view brand;
    std::string_view name;  // the product line, where the brand string does not say it
    std::string_view codename;
    std::string_view microarchitecture;
    std::string_view process;  // "65 nm", "Intel 7"; empty where not known
    // ProcessorTrait bits the processor must have, all of them; 0: none.
    std::uint32_t traits = 0;
};

std::span<const ModernRow> ModernProcessorTable();

// Which table names a processor.
enum class IdentificationPath {
    Legacy,   // the legacy tables list the signature row by row
    Modern,   // a row of the modern table applies
    Unknown,  // neither: the page says "unknown" and shows the signature
};

// The modern row that applies to the vendor text, signature, brand text and
// traits; nullptr when none does.
const ModernRow* FindModernRow(std::string_view vendor, const ProcessorSignature& signature,
                               std::string_view brand, std::uint32_t traits = 0);

// The one rule: processors of the legacy tables' era (the vendors and
// signatures those tables name row by row) take the legacy path; every other
// processor takes the modern table's row, or is unknown when no row applies.
IdentificationPath IdentificationPathOf(std::string_view vendor, const ProcessorSignature& signature,
                                        std::string_view brand);

// The modern table's answer for one processor.
struct ModernIdentity {
    std::string name;               // the product line: "Core i7", "EPYC", ...
    std::string codename;           // "Raphael"; "unknown" when not known
    std::string microarchitecture;  // "Zen 4"; "unknown" when not known
    std::string process;            // "5 nm"; empty when not known
    std::string package;            // AMD's package type where it says it; empty otherwise

    friend bool operator==(const ModernIdentity&, const ModernIdentity&) = default;
};

struct Identification {
    bool cpuid_available = false;
    std::string vendor;        // the 12 vendor characters; "unknown" without CPUID
    std::string brand;         // leaves 80000002h-80000004h up to the first NUL, at most 48 bytes
    std::uint32_t max_basic_leaf = 0;
    std::uint32_t max_extended_leaf = 0;  // 0 where the processor has no extended leaves
    std::uint32_t leaf1_eax = 0;
    std::uint32_t brand_index = 0;        // leaf 1 EBX bits 0-7
    ProcessorSignature signature;
    FeatureWords features;
    CacheSizes caches;
    CacheLeaves cache_leaves = CacheLeaves::None;
    LegacyTexts legacy;
    IdentificationPath path = IdentificationPath::Legacy;
    // Filled on the modern and the unknown path; empty on the legacy path.
    std::optional<ModernIdentity> modern;
    // The hypervisor, where the processor says it runs under one.
    std::optional<Hypervisor> hypervisor;
    // Every feature flag the processor reports besides the page's marks, by
    // the names of /proc/cpuinfo ("ssse3", "sse4_1", "avx2", ...).
    std::vector<std::string> flags;
};

Identification Identify(const CpuidSource& source);

// The facts of an identification as every reader after it takes them, so
// that none parses the page's captions or asks CPUID again.
//
// The name and codename the processor page shows: the modern table's where
// it answers (or the processor is unknown), the legacy tables' otherwise.
std::string ProcessorNameOf(const Identification& id);
std::string CodenameOf(const Identification& id);
// The modern table's microarchitecture ("Zen 4"); empty where no table
// names one.
std::string MicroarchitectureOf(const Identification& id);
// Leaf 1 EAX as seven hexadecimal digits ("0000F24"); empty without CPUID.
std::string SignatureTextOf(const Identification& id);

// Cache sizes from the deterministic leaves (leaf 4 or 8000001Dh), or from
// 80000005h/80000006h where those are what AMD, Hygon, VIA and Zhaoxin
// processors give; on AMD and Hygon processors the extended leaves also give
// a level that 8000001Dh does not describe. On Intel processors a level that
// leaf 4 does not describe (a processor without it, or a recording that
// holds only its first sub-leaf) comes from the leaf-2 descriptors, and the
// L2 from 80000006h ECX where neither gives it.
// A level whose size overflows, or does not fit 32 bits of KB, counts as
// not reported.
CacheSizes DeterministicCacheSizes(const CpuidSource& source, std::string_view vendor,
                                   CacheLeaves* leaves = nullptr);

// The product line a brand text names ("Core i7", "Ryzen 9", "EPYC"); empty
// when it names none the table knows.
std::string ProductLineOf(std::string_view brand);

// AMD's package type (80000001h EBX bits 31-28) as a socket name, by family
// and model; empty where the family does not define the field or the value.
std::string AmdPackageName(const ProcessorSignature& signature, std::uint32_t package_type);

// The brand text as the tables compare it: lower case, "(r)" and "(tm)"
// dropped, control characters and runs of blanks made one blank, no blanks
// at either end.
std::string NormalizedBrand(std::string_view brand);

}  // namespace quintrel
