/* quintrel_StoreKernelResult(start = rdi, end = rsi, slot = rdx): the common
 * end of every kernel. The slot receives the low 32 bits of
 * (end - start) / 100000000, a signed 64-bit division truncating toward zero.
 */
#include "measure/kernel_harness.inc"

    .text
    .globl quintrel_StoreKernelResult
    .type quintrel_StoreKernelResult, @function
    .p2align 4
quintrel_StoreKernelResult:
    .cfi_startproc
    mov r8, rdx
    mov rax, rsi
    sub rax, rdi
    cqo
    mov ecx, ITERATIONS
    idiv rcx
    mov DWORD PTR [r8], eax
    ret
    .cfi_endproc
    .size quintrel_StoreKernelResult, . - quintrel_StoreKernelResult

    .section .note.GNU-stack, "", @progbits
