/* x87 kernels: the operands are variables in the kernel's frame; nothing is
 * loaded before the loop, every iteration loads, operates and stores. The
 * stack is empty again after each iteration. */
#include "measure/kernel_harness.inc"

    .set DOUBLE_100, 0x4059000000000000     /* 100.0 */
    .set DOUBLE_10033, 0x40C3988000000000   /* 10033.0 */
    .set SINGLE_100, 0x42C80000             /* 100.0 */

/* double x = 100.0 at [rsp], double y = 100.0 at [rsp+8]; y = x + x. */
KERNEL_BEGIN FpuFadd
    mov rax, DOUBLE_100
    mov QWORD PTR [rsp], rax
    mov QWORD PTR [rsp+8], rax
    START_TIMER
    COUNT_UP_BEGIN
    fld QWORD PTR [rsp]
    fadd QWORD PTR [rsp]
    fstp QWORD PTR [rsp+8]
    COUNT_UP_END
END_TIMER FpuFadd

/* single a = 100.0 at [rsp], single b = 100.0 at [rsp+4]; b = a - a. */
KERNEL_BEGIN FpuFsub
    mov DWORD PTR [rsp], SINGLE_100
    mov DWORD PTR [rsp+4], SINGLE_100
    START_TIMER
    COUNT_UP_BEGIN
    fld DWORD PTR [rsp]
    fsub DWORD PTR [rsp]
    fstp DWORD PTR [rsp+4]
    COUNT_UP_END
END_TIMER FpuFsub

/* single a = 100.0 at [rsp], single b = 100.0 at [rsp+4]; b = a * a. */
KERNEL_BEGIN FpuFmul
    mov DWORD PTR [rsp], SINGLE_100
    mov DWORD PTR [rsp+4], SINGLE_100
    START_TIMER
    COUNT_UP_BEGIN
    fld DWORD PTR [rsp]
    fmul DWORD PTR [rsp]
    fstp DWORD PTR [rsp+4]
    COUNT_UP_END
END_TIMER FpuFmul

/* double x = 10033.0 at [rsp]; x = sqrt(x), settling at 1.0. */
KERNEL_BEGIN FpuFsqrt
    mov rax, DOUBLE_10033
    mov QWORD PTR [rsp], rax
    START_TIMER
    COUNT_UP_BEGIN
    fld QWORD PTR [rsp]
    fsqrt
    fstp QWORD PTR [rsp]
    COUNT_UP_END
END_TIMER FpuFsqrt

/* double x = 10033.0 at [rsp]; x = x / x = 1.0. */
KERNEL_BEGIN FpuFdiv
    mov rax, DOUBLE_10033
    mov QWORD PTR [rsp], rax
    START_TIMER
    COUNT_UP_BEGIN
    fld QWORD PTR [rsp]
    fdiv QWORD PTR [rsp]
    fstp QWORD PTR [rsp]
    COUNT_UP_END
END_TIMER FpuFdiv

    .section .note.GNU-stack, "", @progbits
