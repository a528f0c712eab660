/* MMX kernels: MM0 and MM1, 32-bit operands loaded with MOVD. Operand values
 * are bit patterns of single-precision numbers used as integers:
 * 0x3F800000 (1.0), 0x447A0000 (1000.0), 0x447C0000 (1008.0). */
#include "measure/kernel_harness.inc"

/* Counting down; no EMMS before the loads. */
.macro MMX_COUNT_DOWN_KERNEL id, instruction
KERNEL_BEGIN \id
    mov DWORD PTR [rsp], 0x3F800000
    mov DWORD PTR [rsp+4], 0x3F800000
    START_TIMER
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    COUNT_DOWN_BEGIN
    \instruction mm0, mm1
    COUNT_DOWN_END
    emms
END_TIMER \id
.endm

/* Counting up, EMMS at the start of the timed region. */
.macro MMX_COUNT_UP_KERNEL id, instruction, mm0_value, mm1_value
KERNEL_BEGIN \id
    mov DWORD PTR [rsp], \mm0_value
    mov DWORD PTR [rsp+4], \mm1_value
    START_TIMER
    emms
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    COUNT_UP_BEGIN
    \instruction mm0, mm1
    COUNT_UP_END
    emms
END_TIMER \id
.endm

MMX_COUNT_DOWN_KERNEL MmxPaddd, paddd
MMX_COUNT_DOWN_KERNEL MmxPaddw, paddw
MMX_COUNT_UP_KERNEL MmxPsubusw, psubusw, 0x447A0000, 0x447A0000
MMX_COUNT_UP_KERNEL MmxPsubb, psubb, 0x447A0000, 0x447A0000
MMX_COUNT_UP_KERNEL MmxPmulhw, pmulhw, 0x447A0000, 0x447C0000
MMX_COUNT_UP_KERNEL MmxPmullw, pmullw, 0x447A0000, 0x447C0000

    .section .note.GNU-stack, "", @progbits
