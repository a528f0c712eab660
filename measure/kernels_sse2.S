/* SSE2 kernels: integer on MMX registers, integer on XMM registers, double
 * precision. Integer operands 10033 and 100; doubles 10033.0 and 100.0. */
#include "measure/kernel_harness.inc"

    .set DOUBLE_10033, 0x40C3988000000000   /* 10033.0 */
    .set DOUBLE_100, 0x4059000000000000     /* 100.0 */

/* MM0 = 10033, MM1 = 100 (MOVD). */
.macro SSE2_MMX_KERNEL id, instruction
KERNEL_BEGIN \id
    mov DWORD PTR [rsp], 10033
    mov DWORD PTR [rsp+4], 100
    START_TIMER
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    COUNT_UP_BEGIN
    \instruction mm0, mm1
    COUNT_UP_END
    emms
END_TIMER \id
.endm

/* XMM0 = 10033, XMM1 = 100, zero-extended to 128 bits (MOVD). */
.macro SSE2_XMM_INTEGER_KERNEL id, instruction
KERNEL_BEGIN \id
    mov DWORD PTR [rsp], 10033
    mov DWORD PTR [rsp+4], 100
    START_TIMER
    movd xmm0, DWORD PTR [rsp]
    movd xmm1, DWORD PTR [rsp+4]
    COUNT_UP_BEGIN
    \instruction xmm0, xmm1
    COUNT_UP_END
END_TIMER \id
.endm

/* XMM0 = 10033.0, XMM1 = 100.0 in bits 0-63, upper 64 bits 0 (MOVQ). */
.macro SSE2_DOUBLE_KERNEL id, instruction
KERNEL_BEGIN \id
    mov rax, DOUBLE_10033
    mov QWORD PTR [rsp], rax
    mov rax, DOUBLE_100
    mov QWORD PTR [rsp+8], rax
    START_TIMER
    movq xmm0, QWORD PTR [rsp]
    movq xmm1, QWORD PTR [rsp+8]
    COUNT_UP_BEGIN
    \instruction xmm0, xmm1
    COUNT_UP_END
END_TIMER \id
.endm

SSE2_MMX_KERNEL Sse2MmxPaddq, paddq
SSE2_MMX_KERNEL Sse2MmxPsubq, psubq
SSE2_MMX_KERNEL Sse2MmxPmuludq, pmuludq
SSE2_XMM_INTEGER_KERNEL Sse2XmmPaddb, paddb
SSE2_XMM_INTEGER_KERNEL Sse2XmmPaddq, paddq
SSE2_XMM_INTEGER_KERNEL Sse2XmmPsubb, psubb
SSE2_XMM_INTEGER_KERNEL Sse2XmmPsubq, psubq
SSE2_XMM_INTEGER_KERNEL Sse2XmmPmulhuw, pmulhuw
SSE2_XMM_INTEGER_KERNEL Sse2XmmPmuludq, pmuludq
SSE2_DOUBLE_KERNEL Sse2Addpd, addpd
SSE2_DOUBLE_KERNEL Sse2Addsd, addsd
SSE2_DOUBLE_KERNEL Sse2Subpd, subpd
SSE2_DOUBLE_KERNEL Sse2Subsd, subsd
SSE2_DOUBLE_KERNEL Sse2Mulpd, mulpd
SSE2_DOUBLE_KERNEL Sse2Mulsd, mulsd
SSE2_DOUBLE_KERNEL Sse2Divpd, divpd
SSE2_DOUBLE_KERNEL Sse2Divsd, divsd
SSE2_DOUBLE_KERNEL Sse2Sqrtpd, sqrtpd
SSE2_DOUBLE_KERNEL Sse2Sqrtsd, sqrtsd

    .section .note.GNU-stack, "", @progbits
