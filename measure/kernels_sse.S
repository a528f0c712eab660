/* SSE single-precision kernels: XMM0 and XMM1. The operands are loaded with
 * SSE instructions only (MOVSS, and XORPS + MOVLPS for 64 bits), so the family
 * runs on every processor with SSE, also one without SSE2. */
#include "measure/kernel_harness.inc"

    .set DOUBLE_100, 0x4059000000000000     /* 100.0 as a double: the single pair (0.0, 3.390625) */
    .set SINGLE_10033, 0x461CC400           /* 10033.0 */
    .set SINGLE_100, 0x42C80000             /* 100.0 */

/* Packed: XMM0 = XMM1 = the double 100.0's 64-bit pattern in bits 0-63, upper
 * 64 bits 0. */
.macro SSE_PACKED_KERNEL id, instruction
KERNEL_BEGIN \id
    mov rax, DOUBLE_100
    mov QWORD PTR [rsp], rax
    mov QWORD PTR [rsp+8], rax
    START_TIMER
    xorps xmm0, xmm0
    movlps xmm0, QWORD PTR [rsp]
    xorps xmm1, xmm1
    movlps xmm1, QWORD PTR [rsp+8]
    COUNT_UP_BEGIN
    \instruction xmm0, xmm1
    COUNT_UP_END
END_TIMER \id
.endm

/* Scalar: XMM0 = 10033.0, XMM1 = 100.0 in bits 0-31, the rest 0. */
.macro SSE_SCALAR_KERNEL id, instruction
KERNEL_BEGIN \id
    mov DWORD PTR [rsp], SINGLE_10033
    mov DWORD PTR [rsp+4], SINGLE_100
    START_TIMER
    movss xmm0, DWORD PTR [rsp]
    movss xmm1, DWORD PTR [rsp+4]
    COUNT_UP_BEGIN
    \instruction xmm0, xmm1
    COUNT_UP_END
END_TIMER \id
.endm

SSE_PACKED_KERNEL SseAddps, addps
SSE_PACKED_KERNEL SseSubps, subps
SSE_PACKED_KERNEL SseMulps, mulps
SSE_PACKED_KERNEL SseDivps, divps
SSE_PACKED_KERNEL SseSqrtps, sqrtps
SSE_SCALAR_KERNEL SseAddss, addss
SSE_SCALAR_KERNEL SseSubss, subss
SSE_SCALAR_KERNEL SseMulss, mulss
SSE_SCALAR_KERNEL SseDivss, divss
SSE_SCALAR_KERNEL SseSqrtss, sqrtss

    .section .note.GNU-stack, "", @progbits
