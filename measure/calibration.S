/* quintrel_CalibrationChain(rounds = rdi): std::uint64_t, the counter ticks
 * across `rounds` (at least 1) rounds of a dependent chain of
 * CALIBRATION_LINKS register-to-register 64-bit ADDs.
 *
 * Every processor with an invariant time-stamp counter executes a dependent
 * ADD in exactly one core cycle, so the chain takes rounds * 64 core cycles
 * and the ticks tell how fast the core ran against the counter. The loop's
 * own DEC and JNZ do not depend on the chain and run beside it. The addend is
 * a register, not an immediate, so that no renamer folds the chain.
 * (Some older processors add at two a cycle; the chain is never run there.)
 */
    .intel_syntax noprefix

    .set CALIBRATION_LINKS, 64

    .text
    .globl quintrel_CalibrationChain
    .type quintrel_CalibrationChain, @function
    .p2align 4
quintrel_CalibrationChain:
    .cfi_startproc
    mov rcx, rdi
    mov esi, 1
    rdtsc
    shl rdx, 32
    or rax, rdx
    mov r8, rax
    xor eax, eax
    .p2align 4
1:
    .rept CALIBRATION_LINKS
    add rax, rsi
    .endr
    dec rcx
    jnz 1b
    rdtsc
    shl rdx, 32
    or rax, rdx
    sub rax, r8
    ret
    .cfi_endproc
    .size quintrel_CalibrationChain, . - quintrel_CalibrationChain

/* quintrel_ReadTimeStampCounterFenced(): the counter, read with LFENCE on
 * either side, so that no earlier instruction is still running when it is
 * read and no later one has started. */
    .globl quintrel_ReadTimeStampCounterFenced
    .type quintrel_ReadTimeStampCounterFenced, @function
    .p2align 4
quintrel_ReadTimeStampCounterFenced:
    .cfi_startproc
    lfence
    rdtsc
    lfence
    shl rdx, 32
    or rax, rdx
    ret
    .cfi_endproc
    .size quintrel_ReadTimeStampCounterFenced, . - quintrel_ReadTimeStampCounterFenced

/* quintrel_ClearFpuExceptionFlags(): FNCLEX. */
    .globl quintrel_ClearFpuExceptionFlags
    .type quintrel_ClearFpuExceptionFlags, @function
    .p2align 4
quintrel_ClearFpuExceptionFlags:
    .cfi_startproc
    fnclex
    ret
    .cfi_endproc
    .size quintrel_ClearFpuExceptionFlags, . - quintrel_ClearFpuExceptionFlags

    .section .note.GNU-stack, "", @progbits
