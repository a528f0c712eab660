#include "measure/kernels.h"

#include <type_traits>

namespace quintrel {
namespace {

// The assembly addresses slot i at byte offset 4 * i of quintrel_kernel_result.
static_assert(std::is_standard_layout_v<KernelResultSlots>);
static_assert(sizeof(KernelResultSlots) == kKernelSlotCount * sizeof(std::int32_t));

constexpr bool TableIsInSlotOrder() {
    for (std::size_t i = 0; i < kKernelTable.size(); ++i) {
        if (SlotIndex(kKernelTable[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(TableIsInSlotOrder(), "the slot numbers of measure/kernel_slots.h must run 0, 1, 2, ...");

}  // namespace

KernelResultSlots KernelResult{};

std::string_view FamilyName(KernelFamily family) {
    switch (family) {
        case KernelFamily::Mmx:
            return "MMX";
        case KernelFamily::Fpu:
            return "FPU";
        case KernelFamily::ThreeDNow:
            return "3DNow!";
        case KernelFamily::Sse:
            return "SSE";
        case KernelFamily::Sse2:
            return "SSE2";
    }
    return {};
}

const KernelEntry* FindKernel(std::string_view name, KernelTable table) {
    for (const KernelEntry& entry : table) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const KernelEntry* FindKernel(KernelId id, KernelTable table) {
    for (const KernelEntry& entry : table) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace quintrel
