// The floating-point environment the program runs with, set once at start-up
// (main() of the desktop program and of quintrel-cli, and tests that run
// kernels).
//
// x87: 64-bit (extended) precision, rounding to nearest; the invalid-
// operation, division-by-zero and overflow exceptions are unmasked, the
// denormal-operand, underflow and precision exceptions masked. The x87
// kernels never raise an unmasked exception with their operands (their values
// stay finite; FpuFsqrt and FpuFdiv settle at 1.0). C++ code computes float
// and double with SSE, which this setting does not touch, but long double
// arithmetic is x87: in this program an invalid operation, a division by zero
// or an overflow in long double ends the process with SIGFPE.
//
// SSE: MXCSR with every exception masked, rounding to nearest, flush-to-zero
// and denormals-are-zero off (0x1F80), the processor's default.
#pragma once

#include <cstdint>

namespace quintrel {

// Bits: IM (0), ZM (2), OM (3) clear = unmasked; DM (1), UM (4), PM (5) set =
// masked; precision control (8-9) = 11b, 64-bit; rounding control (10-11) =
// 00b, nearest.
inline constexpr std::uint16_t kProgramFpuControlWord = 0x0332;

inline constexpr std::uint32_t kProgramMxcsr = 0x1F80;

// Clears the x87 exception flags, then loads kProgramFpuControlWord and
// kProgramMxcsr. Clearing first matters: an exception flag left set by earlier
// masked work would otherwise turn into a pending unmasked exception and fault
// at the next x87 instruction.
void SetProgramFpuControlWord();

}  // namespace quintrel
