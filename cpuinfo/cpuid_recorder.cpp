#include "cpuinfo/cpuid_recorder.h"

#include <algorithm>

namespace quintrel {
namespace {

enum class SubleafRule {
    kNone,             // the leaf ignores ECX
    kUntilCacheTypeNull,  // deterministic cache parameters: stop after EAX[4:0] = 0
    kUntilLevelTypeNull,  // topology enumeration: stop after ECX[15:8] = 0
    kCountInEax,       // sub-leaf 0 EAX holds the highest sub-leaf
    kFixed64,          // state components: sub-leaves 0 to 63, kept where not all zero
    kFixed4,           // a few fixed sub-leaves: 0 to 3
};

struct LeafRule {
    std::uint32_t leaf;
    SubleafRule rule;
};

// Leaves whose answer depends on ECX.
constexpr LeafRule kSubleafLeaves[] = {
    {0x00000004, SubleafRule::kUntilCacheTypeNull},
    {0x00000007, SubleafRule::kCountInEax},
    {0x0000000B, SubleafRule::kUntilLevelTypeNull},
    {0x0000000D, SubleafRule::kFixed64},
    {0x0000000F, SubleafRule::kFixed4},
    {0x00000010, SubleafRule::kFixed4},
    {0x00000012, SubleafRule::kFixed4},
    {0x00000014, SubleafRule::kCountInEax},
    {0x00000017, SubleafRule::kCountInEax},
    {0x00000018, SubleafRule::kCountInEax},
    {0x0000001D, SubleafRule::kCountInEax},
    {0x0000001F, SubleafRule::kUntilLevelTypeNull},
    {0x00000020, SubleafRule::kCountInEax},
    {0x00000023, SubleafRule::kFixed4},
    {0x00000024, SubleafRule::kFixed4},
    {0x8000001D, SubleafRule::kUntilCacheTypeNull},
    {0x80000020, SubleafRule::kFixed4},
    {0x80000026, SubleafRule::kUntilLevelTypeNull},
};

SubleafRule RuleFor(std::uint32_t leaf) {
    for (const LeafRule& r : kSubleafLeaves) {
        if (r.leaf == leaf) return r.rule;
    }
    return SubleafRule::kNone;
}

void RecordLeaf(const CpuidSource& source, std::uint32_t leaf, RecordedCpuid& out) {
    const CpuidRegisters first = source.Query(leaf, 0);
    out.Set(leaf, 0, first);
    std::uint32_t last = 0;
    switch (RuleFor(leaf)) {
        case SubleafRule::kNone:
            return;
        case SubleafRule::kCountInEax:
            last = std::min(first.eax, kMaxRecordedSubleaves - 1);
            break;
        case SubleafRule::kFixed4:
            last = 3;
            break;
        case SubleafRule::kFixed64:
            for (std::uint32_t sub = 1; sub < kMaxRecordedSubleaves; ++sub) {
                const CpuidRegisters r = source.Query(leaf, sub);
                if (r != CpuidRegisters{}) out.Set(leaf, sub, r);
            }
            return;
        case SubleafRule::kUntilCacheTypeNull:
            for (std::uint32_t sub = 1, type = first.eax & 0x1F; type != 0 && sub < kMaxRecordedSubleaves; ++sub) {
                const CpuidRegisters r = source.Query(leaf, sub);
                out.Set(leaf, sub, r);
                type = r.eax & 0x1F;
            }
            return;
        case SubleafRule::kUntilLevelTypeNull:
            for (std::uint32_t sub = 1, type = (first.ecx >> 8) & 0xFF; type != 0 && sub < kMaxRecordedSubleaves;
                 ++sub) {
                const CpuidRegisters r = source.Query(leaf, sub);
                out.Set(leaf, sub, r);
                type = (r.ecx >> 8) & 0xFF;
            }
            return;
    }
    for (std::uint32_t sub = 1; sub <= last; ++sub) out.Set(leaf, sub, source.Query(leaf, sub));
}

}  // namespace

RecordedCpuid RecordCpuid(const CpuidSource& source) {
    RecordedCpuid out;
    if (!source.Available()) {
        out.SetAvailable(false);
        return out;
    }
    const std::uint32_t max_basic = std::min(source.Query(0, 0).eax, kMaxRecordedBasicLeaf);
    for (std::uint32_t leaf = 0; leaf <= max_basic; ++leaf) RecordLeaf(source, leaf, out);

    // A processor that says it runs under a hypervisor answers the
    // hypervisor's leaves from 40000000h on; the first gives the highest.
    if (max_basic >= 1 && (source.Query(1, 0).ecx & (1u << 31)) != 0) {
        const std::uint32_t max_hypervisor = source.Query(0x40000000, 0).eax;
        const std::uint32_t last =
            max_hypervisor >= 0x40000000 && max_hypervisor <= kMaxRecordedHypervisorLeaf ? max_hypervisor : 0x40000000;
        for (std::uint32_t leaf = 0x40000000; leaf <= last; ++leaf) RecordLeaf(source, leaf, out);
    }

    // Processors without extended leaves answer 80000000h with something
    // below 80000000h (often a copy of a standard leaf).
    const std::uint32_t max_extended = source.Query(0x80000000, 0).eax;
    if (max_extended >= 0x80000000) {
        for (std::uint32_t leaf = 0x80000000; leaf <= std::min(max_extended, kMaxRecordedExtendedLeaf); ++leaf) {
            RecordLeaf(source, leaf, out);
        }
    } else {
        out.Set(0x80000000, 0, source.Query(0x80000000, 0));
    }
    return out;
}

}  // namespace quintrel
