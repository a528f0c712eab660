#include "kernel_check.h"

#include <cstdio>

// quintrel_test_CallChecked(kernel = rdi, iterations = rsi, ticks = rdx):
// calls kernel(iterations) with known values in the callee-saved registers,
// stores what it returns in *ticks and returns a bit per register that changed.
asm(R"(
    .text
    .globl quintrel_test_CallChecked
    .type quintrel_test_CallChecked, @function
    .p2align 4
quintrel_test_CallChecked:
    .cfi_startproc
    push %rbx
    .cfi_adjust_cfa_offset 8
    push %rbp
    .cfi_adjust_cfa_offset 8
    push %r12
    .cfi_adjust_cfa_offset 8
    push %r13
    .cfi_adjust_cfa_offset 8
    push %r14
    .cfi_adjust_cfa_offset 8
    push %r15
    .cfi_adjust_cfa_offset 8
    sub $8, %rsp
    .cfi_adjust_cfa_offset 8
    mov %rdx, (%rsp)
    movabs $0x1111111111111111, %rbx
    movabs $0x2222222222222222, %rbp
    movabs $0x3333333333333333, %r12
    movabs $0x4444444444444444, %r13
    movabs $0x5555555555555555, %r14
    movabs $0x6666666666666666, %r15
    mov %rdi, %rax
    mov %rsi, %rdi
    call *%rax
    mov (%rsp), %rcx
    mov %rax, (%rcx)
    xor %eax, %eax
    movabs $0x1111111111111111, %rcx
    cmp %rcx, %rbx
    setne %dl
    movzbl %dl, %edx
    or %edx, %eax
    movabs $0x2222222222222222, %rcx
    cmp %rcx, %rbp
    setne %dl
    movzbl %dl, %edx
    shl $1, %edx
    or %edx, %eax
    movabs $0x3333333333333333, %rcx
    cmp %rcx, %r12
    setne %dl
    movzbl %dl, %edx
    shl $2, %edx
    or %edx, %eax
    movabs $0x4444444444444444, %rcx
    cmp %rcx, %r13
    setne %dl
    movzbl %dl, %edx
    shl $3, %edx
    or %edx, %eax
    movabs $0x5555555555555555, %rcx
    cmp %rcx, %r14
    setne %dl
    movzbl %dl, %edx
    shl $4, %edx
    or %edx, %eax
    movabs $0x6666666666666666, %rcx
    cmp %rcx, %r15
    setne %dl
    movzbl %dl, %edx
    shl $5, %edx
    or %edx, %eax
    add $8, %rsp
    .cfi_adjust_cfa_offset -8
    pop %r15
    .cfi_adjust_cfa_offset -8
    pop %r14
    .cfi_adjust_cfa_offset -8
    pop %r13
    .cfi_adjust_cfa_offset -8
    pop %r12
    .cfi_adjust_cfa_offset -8
    pop %rbp
    .cfi_adjust_cfa_offset -8
    pop %rbx
    .cfi_adjust_cfa_offset -8
    ret
    .cfi_endproc
    .size quintrel_test_CallChecked, . - quintrel_test_CallChecked
)");

extern "C" std::uint32_t quintrel_test_CallChecked(quintrel::KernelFunction kernel, std::uint64_t iterations,
                                                   std::uint64_t* ticks);

namespace quintrel::test {
namespace {

constexpr std::int32_t kMarker = -123456789;

struct alignas(16) FxsaveArea {
    unsigned char bytes[512];
};

}  // namespace

bool KernelObservation::X87Clean() const {
    const bool stack_empty = fpu_tags == 0 && ((fpu_status >> 11) & 7) == 0;
    const bool nothing_pending = (fpu_status & 0x80) == 0;  // ES
    return stack_empty && nothing_pending;
}

KernelObservation RunAndObserve(const KernelEntry& entry) {
    for (std::int32_t& slot : KernelResult.slots) {
        slot = kMarker;
    }
    KernelObservation seen;
    std::uint64_t ticks = 0;
    seen.clobbered_callee_saved = quintrel_test_CallChecked(entry.run, kKernelIterations, &ticks);

    FxsaveArea area{};
    asm volatile("fxsave %0" : "=m"(area));
    seen.fpu_control = static_cast<std::uint16_t>(area.bytes[0] | area.bytes[1] << 8);
    seen.fpu_status = static_cast<std::uint16_t>(area.bytes[2] | area.bytes[3] << 8);
    seen.fpu_tags = area.bytes[4];
    seen.mxcsr = static_cast<std::uint32_t>(area.bytes[24] | area.bytes[25] << 8 |
                                            area.bytes[26] << 16 | area.bytes[27] << 24);
    // Whatever the kernel left, the code after it gets an empty x87 stack.
    asm volatile("emms");

    seen.result = SlotFigure(ticks, kKernelIterations);
    seen.other_slots_untouched = true;
    for (std::size_t i = 0; i < kKernelSlotCount; ++i) {
        if (KernelResult.slots[i] != kMarker) {
            seen.other_slots_untouched = false;
        }
    }
    if (seen.X87Clean()) {
        volatile long double a = 1.5L;
        volatile long double b = 2.25L;
        seen.x87_sum = static_cast<double>(a + b);
    }
    return seen;
}

std::string FormatObservation(const KernelEntry& entry, const KernelObservation& seen) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%.*s result %d clobbered %x fcw %x fsw %x tags %x mxcsr %x others %d sum %g",
                  static_cast<int>(entry.name.size()), entry.name.data(), seen.result,
                  seen.clobbered_callee_saved, seen.fpu_control, seen.fpu_status, seen.fpu_tags,
                  seen.mxcsr, seen.other_slots_untouched ? 1 : 0, seen.x87_sum);
    return line;
}

}  // namespace quintrel::test
