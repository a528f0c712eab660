// The instruction kernels, their result slots and the kernel table.
//
// A kernel times one instruction (or a short fixed sequence) in a loop of as
// many iterations as it is given, between two readings of the time-stamp
// counter, and returns the ticks between them. The driver (measure/cycle_meter.h)
// turns ticks into core cycles; the KernelResult slots hold the counter ticks
// per iteration, truncated, of the last run. The kernels are written in assembly (measure/kernels_*.S);
// they do not check that the processor has their instructions: a kernel of a
// family the processor lacks faults with an invalid opcode. Whoever runs them
// gates each family on the processor's feature flags (the FPU family always
// runs).
//
// The x87 kernels compute with the control word SetProgramFpuControlWord()
// sets (measure/fpu_control.h). Every kernel that uses MMX registers ends with
// EMMS, so the x87 register stack is empty whenever a kernel returns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "measure/kernel_slots.h"

namespace quintrel {

inline constexpr std::size_t kKernelSlotCount = QUINTREL_KERNEL_SLOT_COUNT;

// Iterations of every kernel loop in a full run.
inline constexpr std::int64_t kKernelIterations = 100'000'000;

// A kernel: runs its loop `iterations` times (1 to 2^32 - 1) and returns the
// counter ticks across the loop.
using KernelFunction = std::uint64_t (*)(std::uint64_t iterations);

// One id per result slot, numbered in the order of the kernel table.
enum class KernelId : int {
#define QUINTREL_KERNEL_ID(slot, id, family, row) id = slot,
    QUINTREL_KERNEL_SLOTS(QUINTREL_KERNEL_ID, QUINTREL_KERNEL_ID)
#undef QUINTREL_KERNEL_ID
};

constexpr std::size_t SlotIndex(KernelId id) { return static_cast<std::size_t>(id); }

enum class KernelFamily { Mmx, Fpu, ThreeDNow, Sse, Sse2 };

// "MMX", "FPU", "3DNow!", "SSE", "SSE2".
std::string_view FamilyName(KernelFamily family);

// The result slots: counter ticks per loop iteration, one signed 32-bit value
// per kernel id. A run keeps its figures in the value it returns
// (run/benchmark.h) and writes no slot; a kernel's slot figure is SlotFigure
// of its ticks and iterations. The slot ThreeDNowDiv24 has no kernel.
struct KernelResultSlots {
    std::int32_t slots[kKernelSlotCount];

    std::int32_t& operator[](KernelId id) { return slots[SlotIndex(id)]; }
    const std::int32_t& operator[](KernelId id) const { return slots[SlotIndex(id)]; }
};

extern KernelResultSlots KernelResult;

// The kernels, each a KernelFunction. quintrel::MmxPaddd is the symbol
// quintrel_MmxPaddd.
#define QUINTREL_DECLARE_KERNEL(slot, id, family, row) \
    std::uint64_t id(std::uint64_t iterations) __asm__("quintrel_" #id);
#define QUINTREL_NO_KERNEL(slot, id, family, row)
QUINTREL_KERNEL_SLOTS(QUINTREL_DECLARE_KERNEL, QUINTREL_NO_KERNEL)
#undef QUINTREL_DECLARE_KERNEL
#undef QUINTREL_NO_KERNEL

// The slot figure of a kernel's ticks over its iterations: the ticks taken
// as a signed 64-bit value (a counter that ran backwards gives a negative
// one), divided by the iterations truncating toward zero; the low 32 bits of
// the quotient. 0 for 0 iterations.
std::int32_t SlotFigure(std::uint64_t ticks, std::uint64_t iterations);

// Whether the iterations of a kernel's loop are independent of one another,
// so that it measures throughput rather than latency: SQRTPS, SQRTPD, 3DNow!
// DIV 14bit, and the x87 FADD, FSUB and FMUL with their operands loaded
// afresh. Every other loop chains the measured instruction through its own
// previous result.
constexpr bool IndependentIterations(KernelId id) {
    switch (id) {
        case KernelId::SseSqrtps:
        case KernelId::Sse2Sqrtpd:
        case KernelId::ThreeDNowDiv14:
        case KernelId::FpuFadd:
        case KernelId::FpuFsub:
        case KernelId::FpuFmul:
            return true;
        default:
            return false;
    }
}

// The fewest core cycles one iteration of a kernel's loop can take. A chain
// of instructions of at least one cycle each takes 1. A loop of independent
// iterations still ends in a taken branch, and no processor takes more than
// two a cycle: 0.5. A figure below this is a fault of the measurement, never
// the processor's speed.
constexpr double LoopFloorCycles(KernelId id) { return IndependentIterations(id) ? 0.5 : 1.0; }

// One row of the kernel table.
struct KernelEntry {
    KernelId id;
    KernelFamily family;
    std::string_view name;  // the id as text: "MmxPaddd"
    std::string_view row;   // the label the result tables show: "PADDD", "DIV 24bit"
    KernelFunction run;     // the kernel; nullptr for a slot that no kernel fills
    // The fewest cycles an iteration of `run` can take (LoopFloorCycles for
    // the table's kernels); 0 where nothing is known of the loop.
    double floor_cycles = 0;
};

// A view of a kernel table. The benchmark run takes one, with kKernelTable as
// the default; to replace kernels (by recorders in tests, say), copy the
// table, change `run` of the entries concerned and hand over the copy:
//
//     auto table = kKernelTable;
//     table[SlotIndex(KernelId::MmxPaddd)].run = &RecordMmxPaddd;
//     Run(KernelTable(table));
using KernelTable = std::span<const KernelEntry>;

// Every slot in run order: the families MMX, FPU, 3DNow!, SSE, SSE2, each in
// the order its kernels run; the 3DNow! family ends with the "DIV 24bit" slot,
// whose `run` is nullptr. Entry i has the id whose SlotIndex is i.
inline constexpr std::array<KernelEntry, kKernelSlotCount> kKernelTable{{
#define QUINTREL_KERNEL_ENTRY(slot, id, family, row) \
    {KernelId::id, KernelFamily::family, #id, row, &id, LoopFloorCycles(KernelId::id)},
#define QUINTREL_EMPTY_ENTRY(slot, id, family, row) \
    {KernelId::id, KernelFamily::family, #id, row, nullptr, LoopFloorCycles(KernelId::id)},
    QUINTREL_KERNEL_SLOTS(QUINTREL_KERNEL_ENTRY, QUINTREL_EMPTY_ENTRY)
#undef QUINTREL_KERNEL_ENTRY
#undef QUINTREL_EMPTY_ENTRY
}};

// The entry of a table with this id text ("SseDivss"), or nullptr.
const KernelEntry* FindKernel(std::string_view name, KernelTable table = kKernelTable);

// The entry of a table for this id, or nullptr when the table has none.
const KernelEntry* FindKernel(KernelId id, KernelTable table = kKernelTable);

}  // namespace quintrel
