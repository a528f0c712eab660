// The instruction forms: one row per form, the data a reader checks at a
// glance (mnemonic, operand shape, the CPUID features and the register state
// it needs, its family, how its latency chain closes), and beside it the
// one line of code that emits the form with a given destination and source.
//
// Two loops are made from every row (forms/loop_generator.h):
//   latency     the form repeated with its destination feeding a source of
//               the next copy, a dependency chain;
//   throughput  the form repeated over 6 to 12 destination registers that do
//               not depend on each other.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "forms/features.h"
#include "measure/kernels.h"

namespace Xbyak {
class CodeGenerator;
}

namespace quintrel {

// The registers a form's destination and sources live in.
enum class RegisterKind { Gpr, Mmx, Xmm, Ymm, Zmm, Mask, X87 };

// The values the registers hold when a loop starts. Floating-point values
// are 1 plus one unit in the last place: chains of adds, multiplies and
// divides stay finite and normal for far longer than any call runs.
enum class OperandValues {
    Integer,   // 0123456789ABCDEFh in every 64 bits
    Single,    // 3F800001h in every 32 bits
    Double,    // 3FF0000000000001h in every 64 bits; the x87 stack likewise
    Half,      // 3C01h in every 16 bits
    Pointer,   // general registers hold the address of a cell that holds its own address
    Divide64,  // RDX:RAX / RCX with RCX = 10033: the remainder feeds RDX, a full-width quotient
    Divide32,  // EDX:EAX / ECX likewise
};

// How the latency loop chains one copy to the next.
enum class ChainKind {
    ThroughDestination,  // the destination is also a source: op d, d, s
    ThroughSource,       // the destination is written only: op d, d (it is the next copy's source)
    Closer,              // the result lands in another kind of register; the row's closer
                         // carries it back, and its latency is taken off
};

// The instruction(s) that close a chain whose result is in another kind of
// register, and what is taken off for them.
enum class Closer {
    None,
    MovdToGpr,         // movd eax, xmm0; the row's figure is half the round trip
    MovdFromEax,       // movd xmm0, eax; minus the latency of row "movd-xmm-r32"
    MovdFromEcx,       // movd xmm0, ecx; likewise
    SbbThenMovdFromEax,  // sbb eax, eax (CF) then movd xmm0, eax; minus rows "sbb-r32" and "movd-xmm-r32"
};

// Emits one copy of a form with these destination and source registers
// (numbers of the row's register kind; forms/loop_generator.h gives them).
using FormEmitter = void (*)(Xbyak::CodeGenerator& code, int destination, int source);

struct InstructionForm {
    std::string_view id;         // unique: "vaddps-ymm"
    std::string_view mnemonic;   // as a disassembler prints it: "vaddps"
    std::string_view operands;   // "ymm, ymm, ymm", "zmm{k}, zmm, zmm", "r64, m64"
    std::string_view family;     // "AVX", "SSE4.1", ... (the benchmark's families for its 46 kernels)
    FeatureSet needs;            // every CPUID feature the loops use
    OsState state;               // the register state XCR0 must enable
    RegisterKind registers;
    OperandValues values;
    ChainKind chain;
    FormEmitter emit;
    // The throughput loop's copy where it differs from `emit` with an
    // independent destination (forms with fixed registers: DIV, FSQRT).
    FormEmitter independent = nullptr;
    Closer closer = Closer::None;
    // Other mnemonics the loops hold besides the form's (a closer, the
    // reloads of a divide's operands).
    std::string_view helpers = {};
    // The benchmark kernel that measures this instruction, if any.
    std::optional<KernelId> kernel = std::nullopt;
    std::string_view note = {};
};

// Every row, families in the order they are shown.
std::span<const InstructionForm> InstructionForms();

// The families in table order, each once.
std::span<const std::string_view> FormFamilies();

// The row with this id, or nullptr.
const InstructionForm* FindForm(std::string_view id);

// The family of this name, compared ignoring case, "-", "_" and ".":
// "avx512", "sse41", "3dnow" all match; empty when none does.
std::string_view MatchFormFamily(std::string_view name);

// "movd xmm0, eax", "sbb eax, eax; movd xmm0, eax": the text of a closer.
std::string_view CloserText(Closer closer);

}  // namespace quintrel
