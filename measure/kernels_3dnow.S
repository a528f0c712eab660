/* 3DNow! kernels: MM0 to MM2; 32-bit operands loaded with MOVD, 64-bit ones
 * with MOVQ. Assembled on every build; run only on processors with 3DNow!. */
#include "measure/kernel_harness.inc"

    .set SINGLE_100, 0x42C80000             /* 100.0 */
    .set DOUBLE_100, 0x4059000000000000     /* 100.0 as a double: the single pair (0.0, 3.390625) */
    .set SINGLE_PAIR_10033, 0x461CC400461CC400  /* (10033.0, 10033.0) */

/* MM0 = MM0 * ~1/sqrt(MM0), about 15 bits. The registers are loaded before the
 * start reading. */
KERNEL_BEGIN ThreeDNowSqrt15
    mov DWORD PTR [rsp], SINGLE_100
    mov DWORD PTR [rsp+4], SINGLE_100
    emms
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    START_TIMER
    COUNT_UP_BEGIN
    pfrsqrt mm1, mm0
    punpckldq mm0, mm0
    pfmul mm0, mm1
    COUNT_UP_END
    emms
END_TIMER ThreeDNowSqrt15

/* The same step refined by one Newton-Raphson iteration to about 24 bits. */
KERNEL_BEGIN ThreeDNowSqrt24
    mov DWORD PTR [rsp], SINGLE_100
    mov DWORD PTR [rsp+4], SINGLE_100
    emms
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    START_TIMER
    COUNT_UP_BEGIN
    pfrsqrt mm1, mm0
    movq mm2, mm1
    pfmul mm1, mm1
    punpckldq mm0, mm0
    pfrsqit1 mm1, mm0
    pfrcpit2 mm1, mm2
    pfmul mm0, mm1
    COUNT_UP_END
    emms
END_TIMER ThreeDNowSqrt24

KERNEL_BEGIN ThreeDNowPfadd
    mov rax, DOUBLE_100
    mov QWORD PTR [rsp], rax
    mov QWORD PTR [rsp+8], rax
    START_TIMER
    emms
    movq mm0, QWORD PTR [rsp]
    movq mm1, QWORD PTR [rsp+8]
    COUNT_UP_BEGIN
    pfadd mm0, mm1
    COUNT_UP_END
    emms
END_TIMER ThreeDNowPfadd

/* dividend * ~1/divisor (about 14 bits); both registers are reloaded from
 * memory every iteration. Divisor: single 100.0 at [rsp]; dividend: the pair
 * (10033.0, 10033.0) at [rsp+8]. */
KERNEL_BEGIN ThreeDNowDiv14
    mov DWORD PTR [rsp], SINGLE_100
    mov rax, SINGLE_PAIR_10033
    mov QWORD PTR [rsp+8], rax
    START_TIMER
    emms
    COUNT_UP_BEGIN
    movd mm0, DWORD PTR [rsp]
    pfrcp mm0, mm0
    movq mm2, QWORD PTR [rsp+8]
    pfmul mm2, mm0
    COUNT_UP_END
    emms
END_TIMER ThreeDNowDiv14

KERNEL_BEGIN ThreeDNowPfsub
    mov DWORD PTR [rsp], SINGLE_100
    mov DWORD PTR [rsp+4], SINGLE_100
    START_TIMER
    emms
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    COUNT_UP_BEGIN
    pfsub mm0, mm1
    COUNT_UP_END
    emms
END_TIMER ThreeDNowPfsub

KERNEL_BEGIN ThreeDNowPfmul
    mov DWORD PTR [rsp], SINGLE_100
    mov DWORD PTR [rsp+4], SINGLE_100
    START_TIMER
    emms
    movd mm0, DWORD PTR [rsp]
    movd mm1, DWORD PTR [rsp+4]
    COUNT_UP_BEGIN
    pfmul mm0, mm1
    COUNT_UP_END
    emms
END_TIMER ThreeDNowPfmul

    .section .note.GNU-stack, "", @progbits
