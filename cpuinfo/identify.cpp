#include "cpuinfo/identify.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <limits>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"

namespace quintrel {
namespace {

constexpr std::string_view kIntel = "GenuineIntel";
constexpr std::string_view kAmd = "AuthenticAMD";
constexpr std::string_view kHygon = "HygonGenuine";
constexpr std::string_view kCentaur = "CentaurHauls";
constexpr std::string_view kShanghai = "  Shanghai  ";
constexpr std::string_view kCyrix = "CyrixInstead";
constexpr std::string_view kRise = "RiseRiseRise";
constexpr std::string_view kNexGen = "NexGenDriven";
constexpr std::string_view kUmc = "UMC UMC UMC ";

std::optional<ModernVendor> ModernVendorOf(std::string_view vendor) {
    if (vendor == kIntel) return ModernVendor::Intel;
    if (vendor == kAmd) return ModernVendor::Amd;
    if (vendor == kHygon) return ModernVendor::Hygon;
    if (vendor == kCentaur || vendor == kShanghai) return ModernVendor::CentaurZhaoxin;
    return std::nullopt;
}

// Whether the normalized brand holds one of the "|"-separated pieces of
// `pattern`, each normalized the same way.
bool BrandMatches(std::string_view pattern, const std::string& brand) {
    if (pattern.empty()) return true;
    while (true) {
        const std::size_t bar = pattern.find('|');
        const std::string piece = NormalizedBrand(pattern.substr(0, bar));
        if (!piece.empty() && brand.find(piece) != std::string::npos) return true;
        if (bar == std::string_view::npos) return false;
        pattern.remove_prefix(bar + 1);
    }
}

// The signatures the legacy tables name row by row. Vendors the legacy
// tables do not know are never legacy.
bool LegacyTablesName(std::string_view vendor, const ProcessorSignature& sig) {
    if (vendor == kCyrix || vendor == kRise || vendor == kNexGen || vendor == kUmc) return true;
    if (vendor == kIntel) {
        if (sig.family == 4 || sig.family == 5 || sig.family == 7) return true;
        // Pentium Pro to Pentium III; model 9 (Pentium M) and everything with
        // an extended model came later.
        if (sig.family == 6) return sig.model <= 0x0B && sig.model != 0x09;
        // Willamette, Northwood and Prescott (model 3); Itanium 2 reports
        // extended family 1.
        if (sig.family == 15) return sig.model <= 3;
        return sig.family == 16;
    }
    if (vendor == kAmd) return sig.family >= 4 && sig.family <= 7;
    if (vendor == kCentaur) {
        // WinChip, C3 Samuel to Nehemiah; C7 and Nano came later.
        if (sig.family == 5) return true;
        if (sig.family == 6) return sig.model <= 9;
    }
    return false;
}

// Overflow-checked product; nullopt when it does not fit 64 bits.
std::optional<std::uint64_t> Product(std::initializer_list<std::uint64_t> factors) {
    std::uint64_t result = 1;
    for (const std::uint64_t f : factors) {
        if (__builtin_mul_overflow(result, f, &result)) return std::nullopt;
    }
    return result;
}

// Caches as leaf 4 and 8000001Dh describe them, one sub-leaf per cache,
// until a sub-leaf with cache type 0.
CacheSizes DescribedCaches(const CpuidSource& source, std::uint32_t leaf) {
    // More sub-leaves than any processor has; a source that never answers
    // type 0 stops here.
    constexpr std::uint32_t kMaxSubleaves = 32;
    CacheSizes sizes;
    for (std::uint32_t subleaf = 0; subleaf < kMaxSubleaves; ++subleaf) {
        const CpuidRegisters r = source.Query(leaf, subleaf);
        const std::uint32_t type = r.eax & 0x1F;
        if (type == 0) break;
        const std::uint32_t level = (r.eax >> 5) & 0x7;
        const std::uint64_t ways = (r.ebx >> 22) + 1ull;
        const std::uint64_t partitions = ((r.ebx >> 12) & 0x3FF) + 1ull;
        const std::uint64_t line = (r.ebx & 0xFFF) + 1ull;
        const std::uint64_t sets = std::uint64_t{r.ecx} + 1;
        const std::optional<std::uint64_t> bytes = Product({ways, partitions, line, sets});
        if (!bytes) continue;
        const std::uint64_t kb = *bytes / 1024;
        if (kb == 0 || kb > std::numeric_limits<std::int32_t>::max()) continue;
        const auto size = static_cast<std::uint32_t>(kb);
        // The first description of each cache counts.
        auto take = [size](std::uint32_t& slot) {
            if (slot == 0) slot = size;
        };
        if (level == 1 && type == 1) take(sizes.l1_data_kb);
        if (level == 1 && type == 2) take(sizes.l1_code_kb);
        if (level == 2 && type != 2) take(sizes.l2_kb);
        if (level == 3 && type != 2) take(sizes.l3_kb);
    }
    return sizes;
}

// Intel's leaf-2 cache descriptors (the CPUID reference of Intel's Software
// Developer's Manual, volume 2; 3Fh from the kernel's descriptor list):
// level and size in KB. The trace caches count micro-ops, not bytes, and
// are not here; 49h is an L3 only on the Xeon MP of family 0Fh, model 6.
struct CacheDescriptor {
    std::uint8_t byte;
    std::uint8_t level;  // 1 code, 2 data (level 1), 3 L2, 4 L3
    std::uint32_t kb;
};

constexpr std::uint8_t kCode = 1, kData = 2, kL2 = 3, kL3 = 4;

constexpr CacheDescriptor kCacheDescriptors[] = {
    {0x06, kCode, 8},    {0x08, kCode, 16},   {0x09, kCode, 32},   {0x30, kCode, 32},
    {0x0A, kData, 8},    {0x0C, kData, 16},   {0x0D, kData, 16},   {0x0E, kData, 24},
    {0x2C, kData, 32},   {0x60, kData, 16},   {0x66, kData, 8},    {0x67, kData, 16},
    {0x68, kData, 32},
    {0x1D, kL2, 128},    {0x21, kL2, 256},    {0x24, kL2, 1024},   {0x39, kL2, 128},
    {0x3A, kL2, 192},    {0x3B, kL2, 128},    {0x3C, kL2, 256},    {0x3D, kL2, 384},
    {0x3E, kL2, 512},    {0x3F, kL2, 256},    {0x41, kL2, 128},    {0x42, kL2, 256},
    {0x43, kL2, 512},    {0x44, kL2, 1024},   {0x45, kL2, 2048},   {0x48, kL2, 3072},
    {0x4E, kL2, 6144},   {0x78, kL2, 1024},   {0x79, kL2, 128},    {0x7A, kL2, 256},
    {0x7B, kL2, 512},    {0x7C, kL2, 1024},   {0x7D, kL2, 2048},   {0x7F, kL2, 512},
    {0x80, kL2, 512},    {0x82, kL2, 256},    {0x83, kL2, 512},    {0x84, kL2, 1024},
    {0x85, kL2, 2048},   {0x86, kL2, 512},    {0x87, kL2, 1024},
    {0x22, kL3, 512},    {0x23, kL3, 1024},   {0x25, kL3, 2048},   {0x29, kL3, 4096},
    {0x46, kL3, 4096},   {0x47, kL3, 8192},   {0x4A, kL3, 6144},   {0x4B, kL3, 8192},
    {0x4C, kL3, 12288},  {0x4D, kL3, 16384},  {0xD0, kL3, 512},    {0xD1, kL3, 1024},
    {0xD2, kL3, 2048},   {0xD6, kL3, 1024},   {0xD7, kL3, 2048},   {0xD8, kL3, 4096},
    {0xDC, kL3, 1536},   {0xDD, kL3, 3072},   {0xDE, kL3, 6144},   {0xE2, kL3, 2048},
    {0xE3, kL3, 4096},   {0xE4, kL3, 8192},   {0xEA, kL3, 12288},  {0xEB, kL3, 18432},
    {0xEC, kL3, 24576},
};

// The caches leaf 2 describes. Its EAX low byte is the number of times to
// ask, which every processor that has leaf 2 answers with 1; a register
// with bit 31 set holds no descriptors.
CacheSizes DescriptorCaches(const CpuidSource& source) {
    CacheSizes sizes;
    const CpuidRegisters r = source.Query(2, 0);
    const ProcessorSignature sig = SignatureOf(source.Query(1, 0).eax);
    auto take = [](std::uint32_t& slot, std::uint32_t kb) {
        if (slot == 0) slot = kb;
    };
    const std::uint32_t registers[] = {r.eax & 0xFFFFFF00u, r.ebx, r.ecx, r.edx};
    for (const std::uint32_t reg : registers) {
        if ((reg & 0x80000000u) != 0) continue;
        for (int shift = 0; shift < 32; shift += 8) {
            const auto byte = static_cast<std::uint8_t>(reg >> shift);
            if (byte == 0x49) {
                take(sig.family == 15 && sig.model == 6 ? sizes.l3_kb : sizes.l2_kb, 4096);
                continue;
            }
            for (const CacheDescriptor& d : kCacheDescriptors) {
                if (d.byte != byte) continue;
                if (d.level == kCode) take(sizes.l1_code_kb, d.kb);
                if (d.level == kData) take(sizes.l1_data_kb, d.kb);
                if (d.level == kL2) take(sizes.l2_kb, d.kb);
                if (d.level == kL3) take(sizes.l3_kb, d.kb);
            }
        }
    }
    return sizes;
}

std::uint32_t HighestExtended(const CpuidSource& source) {
    const std::uint32_t highest = source.Query(0x80000000u, 0).eax;
    return (highest & 0xFFFF0000u) == 0x80000000u ? highest : 0;
}

}  // namespace

ProcessorSignature SignatureOf(std::uint32_t eax) {
    ProcessorSignature sig;
    sig.stepping = eax & 0xF;
    sig.base_model = (eax >> 4) & 0xF;
    sig.base_family = (eax >> 8) & 0xF;
    sig.extended_model = (eax >> 16) & 0xF;
    sig.extended_family = (eax >> 20) & 0xFF;
    sig.family = sig.base_family == 15 ? sig.base_family + sig.extended_family : sig.base_family;
    sig.model = sig.base_family >= 6 ? sig.base_model + (sig.extended_model << 4) : sig.base_model;
    return sig;
}

std::string NormalizedBrand(std::string_view brand) {
    std::string lower;
    lower.reserve(brand.size());
    for (const char c : brand) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            lower += ' ';
        } else {
            lower += static_cast<char>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
        }
    }
    for (const std::string_view mark : {"(r)", "(tm)"}) {
        for (std::size_t at = lower.find(mark); at != std::string::npos; at = lower.find(mark, at)) {
            lower.erase(at, mark.size());
        }
    }
    std::string out;
    for (const char c : lower) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string ProductLineOf(std::string_view brand) {
    // First match: longer names before the names they start with.
    static constexpr std::pair<std::string_view, std::string_view> kLines[] = {
        {"core ultra 9", "Core Ultra 9"}, {"core ultra 7", "Core Ultra 7"}, {"core ultra 5", "Core Ultra 5"},
        {"core i9", "Core i9"}, {"core i7", "Core i7"}, {"core i5", "Core i5"}, {"core i3", "Core i3"},
        {"core m3", "Core m3"}, {"core m5", "Core m5"}, {"core m7", "Core m7"},
        {"core 9 ", "Core 9"}, {"core 7 ", "Core 7"}, {"core 5 ", "Core 5"}, {"core 3 ", "Core 3"},
        {"core2 quad", "Core 2 Quad"}, {"core2 extreme", "Core 2 Extreme"}, {"core2 duo", "Core 2 Duo"},
        {"core2 solo", "Core 2 Solo"}, {"core2", "Core 2"}, {"core duo", "Core Duo"}, {"core solo", "Core Solo"},
        {"xeon phi", "Xeon Phi"}, {"xeon", "Xeon"}, {"atom", "Atom"}, {"celeron", "Celeron"},
        {"pentium d ", "Pentium D"}, {"pentium m ", "Pentium M"}, {"pentium 4", "Pentium 4"},
        {"pentium silver", "Pentium Silver"}, {"pentium gold", "Pentium Gold"}, {"pentium", "Pentium"},
        {"ryzen threadripper pro", "Ryzen Threadripper PRO"}, {"ryzen threadripper", "Ryzen Threadripper"},
        {"ryzen ai max+", "Ryzen AI Max+"}, {"ryzen ai max", "Ryzen AI Max"}, {"ryzen ai 9", "Ryzen AI 9"},
        {"ryzen ai 7", "Ryzen AI 7"}, {"ryzen ai 5", "Ryzen AI 5"}, {"ryzen embedded", "Ryzen Embedded"},
        {"ryzen 9", "Ryzen 9"}, {"ryzen 7", "Ryzen 7"}, {"ryzen 5", "Ryzen 5"}, {"ryzen 3", "Ryzen 3"},
        {"epyc", "EPYC"}, {"opteron", "Opteron"}, {"athlon 64 x2", "Athlon 64 X2"},
        {"athlon 64 fx", "Athlon 64 FX"}, {"athlon 64", "Athlon 64"}, {"athlon ii", "Athlon II"},
        {"athlon", "Athlon"}, {"phenom ii", "Phenom II"}, {"phenom", "Phenom"}, {"sempron", "Sempron"},
        {"turion", "Turion"}, {"amd fx", "FX"}, {"amd a12-", "A12"}, {"amd a10-", "A10"}, {"amd a9-", "A9"},
        {"amd a8-", "A8"}, {"amd a6-", "A6"}, {"amd a4-", "A4"}, {"amd e-", "E-Series"}, {"amd e1-", "E-Series"},
        {"amd e2-", "E-Series"}, {"amd gx-", "G-Series"}, {"amd rx-", "R-Series"},
        {"hygon c86", "Hygon C86"}, {"kaixian", "KaiXian"}, {"kaisheng", "KaiSheng"},
        {"via nano", "Nano"}, {"via esther", "C7"}, {"via c7", "C7"},
    };
    const std::string normalized = NormalizedBrand(brand) + " ";
    for (const auto& [piece, line] : kLines) {
        if (normalized.find(piece) != std::string::npos) return std::string(line);
    }
    return {};
}

std::string AmdPackageName(const ProcessorSignature& sig, std::uint32_t type) {
    struct PackageRow {
        std::uint32_t family, model_first, model_last, type;
        std::string_view name;
    };
    // AMD's BIOS and kernel developer's guides and processor programming
    // references, field PkgType of CPUID 80000001h EBX, per family and model
    // range. Family 0Fh does not define it in this place.
    static constexpr PackageRow kPackages[] = {
        {0x10, 0x00, 0xFF, 0, "Socket F (1207)"}, {0x10, 0x00, 0xFF, 1, "Socket AM2r2/AM3"},
        {0x10, 0x00, 0xFF, 2, "Socket S1g3/S1g4"}, {0x10, 0x00, 0xFF, 3, "Socket G34"},
        {0x10, 0x00, 0xFF, 4, "Socket ASB2"}, {0x10, 0x00, 0xFF, 5, "Socket C32"},
        {0x11, 0x00, 0xFF, 2, "Socket S1g2"},
        {0x12, 0x00, 0xFF, 1, "Socket FS1"}, {0x12, 0x00, 0xFF, 2, "Socket FM1"},
        {0x14, 0x00, 0xFF, 0, "FT1 (BGA)"},
        {0x15, 0x00, 0x0F, 1, "Socket AM3"}, {0x15, 0x00, 0x0F, 3, "Socket G34"},
        {0x15, 0x00, 0x0F, 5, "Socket C32"},
        {0x15, 0x10, 0x1F, 0, "FP2 (BGA)"}, {0x15, 0x10, 0x1F, 1, "Socket FS1r2"},
        {0x15, 0x10, 0x1F, 2, "Socket FM2"},
        {0x15, 0x30, 0x3F, 0, "FP3 (BGA)"}, {0x15, 0x30, 0x3F, 1, "Socket FM2r2"},
        {0x15, 0x60, 0x6F, 0, "FP4 (BGA)"}, {0x15, 0x60, 0x6F, 2, "Socket AM4"},
        {0x15, 0x60, 0x6F, 3, "Socket FM2r2"},
        {0x15, 0x70, 0x7F, 0, "FP4 (BGA)"}, {0x15, 0x70, 0x7F, 2, "Socket AM4"},
        {0x16, 0x00, 0x0F, 0, "FT3 (BGA)"}, {0x16, 0x00, 0x0F, 1, "Socket FS1b"},
        {0x16, 0x30, 0x3F, 0, "FT3b (BGA)"}, {0x16, 0x30, 0x3F, 3, "FP4 (BGA)"},
        {0x17, 0x00, 0x0F, 2, "Socket AM4"}, {0x17, 0x00, 0x0F, 4, "Socket SP3"},
        {0x17, 0x00, 0x0F, 7, "Socket SP3r2 (TR4)"},
        {0x17, 0x10, 0x1F, 0, "FP5 (BGA)"}, {0x17, 0x10, 0x1F, 2, "Socket AM4"},
        {0x17, 0x30, 0x3F, 4, "Socket SP3"}, {0x17, 0x30, 0x3F, 7, "Socket sTRX4"},
        {0x17, 0x60, 0x6F, 0, "FP6 (BGA)"}, {0x17, 0x60, 0x6F, 2, "Socket AM4"},
        {0x17, 0x70, 0x7F, 2, "Socket AM4"},
        {0x19, 0x00, 0x0F, 4, "Socket SP3"}, {0x19, 0x00, 0x0F, 7, "Socket sWRX8"},
        {0x19, 0x10, 0x1F, 4, "Socket SP5"}, {0x19, 0x10, 0x1F, 8, "Socket sTR5"},
        {0x19, 0x20, 0x2F, 2, "Socket AM4"},
        {0x19, 0x50, 0x5F, 0, "FP6 (BGA)"}, {0x19, 0x50, 0x5F, 2, "Socket AM4"},
        {0x19, 0x60, 0x6F, 0, "Socket AM5"},
        {0x1A, 0x00, 0x1F, 4, "Socket SP5"},
        {0x1A, 0x40, 0x4F, 0, "Socket AM5"},
    };
    for (const PackageRow& row : kPackages) {
        if (row.family == sig.family && sig.model >= row.model_first && sig.model <= row.model_last &&
            row.type == type) {
            return std::string(row.name);
        }
    }
    return {};
}

std::uint32_t ProcessorTraitsOf(const CpuidSource& source, const CacheSizes& caches) {
    std::uint32_t traits = caches.l3_kb != 0 ? std::uint32_t{kTraitL3Cache} : 0u;
    if (!source.Available()) return traits;
    const std::uint32_t max_basic = source.Query(0, 0).eax;
    if (max_basic >= 0x80000000u) return traits;
    if (max_basic >= 1 && (source.Query(1, 0).ecx & (1u << 18)) != 0) traits |= kTraitDirectCacheAccess;
    if (max_basic >= 4 && (source.Query(4, 0).eax & 0x1F) != 0 && (source.Query(4, 0).eax >> 26) + 1 == 4) {
        traits |= kTraitFourCores;
    }
    if (max_basic >= 5 && ((source.Query(5, 0).edx >> 12) & 0xF) != 0) traits |= kTraitMobileCStates;
    return traits;
}

const ModernRow* FindModernRow(std::string_view vendor, const ProcessorSignature& sig, std::string_view brand,
                               std::uint32_t traits) {
    const std::optional<ModernVendor> group = ModernVendorOf(vendor);
    if (!group) return nullptr;
    const std::string normalized = NormalizedBrand(brand);
    for (const ModernRow& row : ModernProcessorTable()) {
        if (row.vendor == *group && row.family == sig.family && sig.model >= row.model_first &&
            sig.model <= row.model_last && sig.stepping >= row.stepping_first &&
            sig.stepping <= row.stepping_last && (row.traits & traits) == row.traits &&
            BrandMatches(row.brand, normalized)) {
            return &row;
        }
    }
    return nullptr;
}

IdentificationPath IdentificationPathOf(std::string_view vendor, const ProcessorSignature& sig,
                                        std::string_view brand) {
    if (LegacyTablesName(vendor, sig)) return IdentificationPath::Legacy;
    return FindModernRow(vendor, sig, brand) != nullptr ? IdentificationPath::Modern : IdentificationPath::Unknown;
}

CacheSizes DeterministicCacheSizes(const CpuidSource& source, std::string_view vendor, CacheLeaves* leaves) {
    CacheLeaves used = CacheLeaves::None;
    CacheSizes sizes;
    if (source.Available()) {
        const std::uint32_t max_basic = source.Query(0, 0).eax;
        const std::uint32_t max_extended = HighestExtended(source);
        const bool amd_layout = vendor == kAmd || vendor == kHygon;
        if (amd_layout) {
            // 8000001Dh exists where 80000001h ECX bit 22 (topology extensions) says so.
            const bool topology = max_extended >= 0x8000001Du &&
                                  (source.Query(0x80000001u, 0).ecx & (1u << 22)) != 0;
            if (topology) {
                sizes = DescribedCaches(source, 0x8000001Du);
                if (sizes != CacheSizes{}) used = CacheLeaves::AmdDeterministic;
            }
        } else if (max_basic >= 4 && max_basic < 0x80000000u) {
            sizes = DescribedCaches(source, 4);
            if (sizes != CacheSizes{}) used = CacheLeaves::Deterministic;
        }
        if (vendor == kIntel && max_basic >= 2 && max_basic < 0x80000000u) {
            // What leaf 4 left out, from the descriptors; then the L2 size
            // of 80000006h ECX bits 31-16.
            CacheSizes described = DescriptorCaches(source);
            if (max_extended >= 0x80000006u && described.l2_kb == 0) {
                described.l2_kb = source.Query(0x80000006u, 0).ecx >> 16;
            }
            const CacheSizes before = sizes;
            auto fill = [](std::uint32_t& slot, std::uint32_t value) {
                if (slot == 0) slot = value;
            };
            fill(sizes.l1_code_kb, described.l1_code_kb);
            fill(sizes.l1_data_kb, described.l1_data_kb);
            fill(sizes.l2_kb, described.l2_kb);
            fill(sizes.l3_kb, described.l3_kb);
            if (used == CacheLeaves::None && sizes != before) used = CacheLeaves::Descriptors;
        }
        // AMD's layout of 80000005h and 80000006h, which VIA and Zhaoxin
        // processors use too; only AMD and Hygon define the L3 field. It
        // gives what 8000001Dh leaves out (a level it does not describe).
        const bool centaur = vendor == kCentaur || vendor == kShanghai;
        const bool extended_layout = amd_layout || (centaur && used == CacheLeaves::None);
        if (extended_layout && max_extended >= 0x80000005u) {
            CacheSizes extended;
            const CpuidRegisters l1 = source.Query(0x80000005u, 0);
            extended.l1_data_kb = l1.ecx >> 24;
            extended.l1_code_kb = l1.edx >> 24;
            if (max_extended >= 0x80000006u) {
                const CpuidRegisters l2 = source.Query(0x80000006u, 0);
                extended.l2_kb = l2.ecx >> 16;
                // EDX bits 31-18: the L3 size in 512 KB units.
                if (amd_layout) extended.l3_kb = (l2.edx >> 18) * 512u;
            }
            auto fill = [](std::uint32_t& slot, std::uint32_t value) {
                if (slot == 0) slot = value;
            };
            fill(sizes.l1_code_kb, extended.l1_code_kb);
            fill(sizes.l1_data_kb, extended.l1_data_kb);
            fill(sizes.l2_kb, extended.l2_kb);
            fill(sizes.l3_kb, extended.l3_kb);
            if (used == CacheLeaves::None && sizes != CacheSizes{}) used = CacheLeaves::AmdExtended;
        }
    }
    if (leaves != nullptr) *leaves = used;
    return sizes;
}

Identification Identify(const CpuidSource& source) {
    Identification id;
    id.cpuid_available = source.Available();
    id.vendor = "unknown";
    if (id.cpuid_available) {
        const CpuidRegisters leaf0 = source.Query(0, 0);
        const std::array<char, 12> chars = VendorBytes(leaf0);
        id.vendor.assign(chars.data(), chars.size());
        id.max_basic_leaf = leaf0.eax;
        const CpuidRegisters leaf1 = source.Query(1, 0);
        id.leaf1_eax = leaf1.eax;
        id.brand_index = leaf1.ebx & 0xFF;
        id.features.leaf1_ecx = leaf1.ecx;
        id.features.leaf1_edx = leaf1.edx;
        id.max_extended_leaf = HighestExtended(source);
        if (id.max_extended_leaf >= 0x80000001u) {
            const CpuidRegisters ext = source.Query(0x80000001u, 0);
            id.features.extended_ecx = ext.ecx;
            id.features.extended_edx = ext.edx;
        }
        if (id.max_extended_leaf >= 0x80000004u) {
            for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
                const CpuidRegisters r = source.Query(leaf, 0);
                for (const std::uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) {
                    for (int byte = 0; byte < 4; ++byte) id.brand.push_back(static_cast<char>((reg >> (8 * byte)) & 0xFF));
                }
            }
            const std::size_t end = id.brand.find('\0');
            if (end != std::string::npos) id.brand.resize(end);
        }
    }
    id.signature = SignatureOf(id.leaf1_eax);
    id.hypervisor = HypervisorOf(source);
    id.flags = ReportedFeatureFlags(source);
    id.caches = DeterministicCacheSizes(source, id.vendor, &id.cache_leaves);

    // The legacy tables read their module values; they are put back as they
    // were, so that the value is all a caller sees.
    {
        const ClsIdUnit saved_cls_id = cls_id;
        const CpuidUnit saved_cpuid = cpuid;
        ScopedCpuidSource scope(source);
        id.legacy.name = ProcessorName();
        id.legacy.codename = ProcessorCodename();
        id.legacy.technology = ProcessTechnology();
        id.legacy.stepping = SteppingName();
        cls_id.PlatformText.clear();
        cls_id.FormFactorText.clear();
        PackageInfo();
        id.legacy.platform = cls_id.PlatformText;
        id.legacy.form_factor = cls_id.FormFactorText;
        cls_id = saved_cls_id;
        cpuid = saved_cpuid;
    }

    id.path = id.cpuid_available ? IdentificationPathOf(id.vendor, id.signature, id.brand)
                                 : IdentificationPath::Legacy;
    if (id.path != IdentificationPath::Legacy) {
        ModernIdentity modern;
        const ModernRow* row =
            FindModernRow(id.vendor, id.signature, id.brand, ProcessorTraitsOf(source, id.caches));
        modern.name = ProductLineOf(id.brand);
        if (row != nullptr) {
            if (modern.name.empty()) modern.name = std::string(row->name);
            modern.codename = row->codename.empty() ? "unknown" : std::string(row->codename);
            modern.microarchitecture = std::string(row->microarchitecture);
            modern.process = std::string(row->process);
        } else {
            if (modern.name.empty()) modern.name = "unknown";
            modern.codename = "unknown";
            modern.microarchitecture = "unknown";
        }
        if (id.vendor == kAmd && id.max_extended_leaf >= 0x80000001u) {
            modern.package = AmdPackageName(id.signature, source.Query(0x80000001u, 0).ebx >> 28);
        }
        id.modern = std::move(modern);
    }
    return id;
}

namespace {

const ModernIdentity* ModernAnswer(const Identification& id) {
    return id.path != IdentificationPath::Legacy && id.modern ? &*id.modern : nullptr;
}

}  // namespace

std::string ProcessorNameOf(const Identification& id) {
    const ModernIdentity* modern = ModernAnswer(id);
    return modern != nullptr ? modern->name : id.legacy.name;
}

std::string CodenameOf(const Identification& id) {
    const ModernIdentity* modern = ModernAnswer(id);
    return modern != nullptr ? modern->codename : id.legacy.codename;
}

std::string MicroarchitectureOf(const Identification& id) {
    const ModernIdentity* modern = ModernAnswer(id);
    if (modern == nullptr || modern->microarchitecture == "unknown") return {};
    return modern->microarchitecture;
}

std::string SignatureTextOf(const Identification& id) {
    if (!id.cpuid_available) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%07X", id.leaf1_eax);
    return text;
}

}  // namespace quintrel
