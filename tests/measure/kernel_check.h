// Runs one kernel under observation: shared by the kernel tests and by the
// probe program that runs the 3DNow! kernels under an emulated processor.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "measure/kernels.h"

namespace quintrel::test {

// What a kernel left behind.
struct KernelObservation {
    std::int32_t result = 0;  // SlotFigure of the ticks it returned over kKernelIterations
    // Bit per callee-saved register (rbx, rbp, r12, r13, r14, r15) that the
    // kernel did not preserve; 0 when all survived.
    std::uint32_t clobbered_callee_saved = 0;
    // The x87 and SSE state after the kernel (FXSAVE).
    std::uint16_t fpu_control = 0;
    std::uint16_t fpu_status = 0;
    std::uint8_t fpu_tags = 0;  // abridged tag byte: bit set = register in use
    std::uint32_t mxcsr = 0;
    // Whether every result slot kept the value it held before: a kernel
    // returns its ticks and writes no memory but its own frame.
    bool other_slots_untouched = false;
    // 1.5 + 2.25 in long double arithmetic afterwards, only when the x87
    // state allows it (otherwise 0: with registers still in use, any x87
    // instruction would overflow the stack and trap).
    double x87_sum = 0;

    // The x87 stack is empty and no exception is pending.
    bool X87Clean() const;
};

// Fills every slot with a marker, runs the kernel through a thunk that checks
// the callee-saved registers, and inspects the state it leaves.
KernelObservation RunAndObserve(const KernelEntry& entry);

// One line: "<id> result <n> clobbered <hex> fcw <hex> fsw <hex> tags <hex>
// mxcsr <hex> others <0|1> sum <value>".
std::string FormatObservation(const KernelEntry& entry, const KernelObservation& observation);

}  // namespace quintrel::test

namespace quintrel {

// Test parameters print as their kernel id.
inline void PrintTo(const KernelEntry& entry, std::ostream* out) { *out << entry.name; }

}  // namespace quintrel
