// The two measuring loops of an instruction form, made at run time.
//
// Every loop follows the benchmark kernels' convention: a function
// std::uint64_t f(std::uint64_t iterations) that returns the counter ticks
// across its loop. Here an iteration is one copy of the form: the loop body
// holds `copies` of it and runs iterations / copies times (rounded to the
// nearest whole number), so cycles per iteration are cycles per instruction
// and the loop's own DEC and JNZ are spread over all the copies.
//
//   push the callee-saved registers; trips = (iterations + copies/2) / copies
//   read the counter (start)
//   load the operand registers (the row's values)
//   body: `copies` copies of the form [+ its closer]; dec rdi; jnz body
//   read the counter (end); emms / vzeroupper / empty the x87 stack
//   return end - start
//
// Latency: the form with the same destination every copy, which is a source
// of the next copy (directly, or through the row's closer). Throughput: the
// form over 6 to 12 destination registers in turn (twice round), with a
// source that no copy writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "forms/form_table.h"
#include "platform/executable_memory.h"

namespace quintrel {

enum class LoopKind { Latency, Throughput };

// Copies of the form in a latency loop's body.
inline constexpr int kLatencyCopies = 16;

struct GeneratedLoop {
    std::vector<std::uint8_t> code;
    std::size_t body_begin = 0;  // offset of the first copy
    std::size_t body_end = 0;    // offset of the loop's DEC
    int copies = 0;              // copies of the form in the body
    int destinations = 0;        // distinct destination registers (1 for latency)
};

// The machine code of one loop of `form`. Throws std::runtime_error when the
// assembler refuses an instruction (a fault of the table).
GeneratedLoop GenerateLoop(const InstructionForm& form, LoopKind kind);

// A generated loop placed in executable memory.
class CompiledLoop {
public:
    explicit CompiledLoop(const GeneratedLoop& loop);
    KernelFunction Function() const { return function_; }

private:
    ExecutableCode code_;
    KernelFunction function_;
};

}  // namespace quintrel
