#include "measure/kernels.h"

#include <cstdint>


namespace quintrel {
namespace {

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

std::int32_t SlotFigure(std::uint64_t ticks, std::uint64_t iterations) {
    if (iterations == 0 || iterations > static_cast<std::uint64_t>(INT64_MAX)) {
        return 0;
    }
    const auto quotient = static_cast<std::int64_t>(ticks) / static_cast<std::int64_t>(iterations);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(quotient)));
}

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
