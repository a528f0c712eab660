/* The kernels and their result slots, one row each, in the order the benchmark
 * runs them. Read by the C++ code and by the assembly kernels, which use the
 * first two columns only (this file therefore holds preprocessor text alone).
 *
 *   KERNEL(slot, id, family, row label)       a slot filled by the kernel <id>
 *   EMPTY_SLOT(slot, id, family, row label)   a slot that no kernel fills
 *
 * The row label is the text under which the result tables show the slot.
 */
#ifndef QUINTREL_MEASURE_KERNEL_SLOTS_H
#define QUINTREL_MEASURE_KERNEL_SLOTS_H

#define QUINTREL_KERNEL_SLOT_COUNT 47

#define QUINTREL_KERNEL_SLOTS(KERNEL, EMPTY_SLOT)                   \
    KERNEL(0, MmxPaddd, Mmx, "PADDD")                               \
    KERNEL(1, MmxPsubusw, Mmx, "PSUBUSW")                           \
    KERNEL(2, MmxPmulhw, Mmx, "PMULHW")                             \
    KERNEL(3, MmxPaddw, Mmx, "PADDW")                               \
    KERNEL(4, MmxPsubb, Mmx, "PSUBB")                               \
    KERNEL(5, MmxPmullw, Mmx, "PMULLW")                             \
    KERNEL(6, FpuFadd, Fpu, "FADD")                                 \
    KERNEL(7, FpuFsub, Fpu, "FSUB")                                 \
    KERNEL(8, FpuFmul, Fpu, "FMUL")                                 \
    KERNEL(9, FpuFsqrt, Fpu, "FSQRT")                               \
    KERNEL(10, FpuFdiv, Fpu, "FDIV")                                \
    KERNEL(11, ThreeDNowSqrt15, ThreeDNow, "SQRT 15bit")            \
    KERNEL(12, ThreeDNowSqrt24, ThreeDNow, "SQRT 24bit")            \
    KERNEL(13, ThreeDNowPfadd, ThreeDNow, "PFADD")                  \
    KERNEL(14, ThreeDNowDiv14, ThreeDNow, "DIV 14bit")              \
    KERNEL(15, ThreeDNowPfsub, ThreeDNow, "PFSUB")                  \
    KERNEL(16, ThreeDNowPfmul, ThreeDNow, "PFMUL")                  \
    EMPTY_SLOT(17, ThreeDNowDiv24, ThreeDNow, "DIV 24bit")          \
    KERNEL(18, SseAddps, Sse, "ADDPS")                              \
    KERNEL(19, SseSubps, Sse, "SUBPS")                              \
    KERNEL(20, SseMulps, Sse, "MULPS")                              \
    KERNEL(21, SseDivps, Sse, "DIVPS")                              \
    KERNEL(22, SseSqrtps, Sse, "SQRTPS")                            \
    KERNEL(23, SseAddss, Sse, "ADDSS")                              \
    KERNEL(24, SseSubss, Sse, "SUBSS")                              \
    KERNEL(25, SseMulss, Sse, "MULSS")                              \
    KERNEL(26, SseDivss, Sse, "DIVPSS")                             \
    KERNEL(27, SseSqrtss, Sse, "SQRTSS")                            \
    KERNEL(28, Sse2MmxPaddq, Sse2, "PADDQ")                         \
    KERNEL(29, Sse2MmxPsubq, Sse2, "PSUBQ")                         \
    KERNEL(30, Sse2MmxPmuludq, Sse2, "PMULUDQ")                     \
    KERNEL(31, Sse2XmmPaddb, Sse2, "PADDB")                         \
    KERNEL(32, Sse2XmmPaddq, Sse2, "PADDQ")                         \
    KERNEL(33, Sse2XmmPsubb, Sse2, "PSUBB")                         \
    KERNEL(34, Sse2XmmPsubq, Sse2, "PSUBQ")                         \
    KERNEL(35, Sse2XmmPmulhuw, Sse2, "PMULHUW")                     \
    KERNEL(36, Sse2XmmPmuludq, Sse2, "PMULUDQ")                     \
    KERNEL(37, Sse2Addpd, Sse2, "ADDPD")                            \
    KERNEL(38, Sse2Addsd, Sse2, "ADDSD")                            \
    KERNEL(39, Sse2Subpd, Sse2, "SUBPD")                            \
    KERNEL(40, Sse2Subsd, Sse2, "SUBSD")                            \
    KERNEL(41, Sse2Mulpd, Sse2, "MULPD")                            \
    KERNEL(42, Sse2Mulsd, Sse2, "MULSD")                            \
    KERNEL(43, Sse2Divpd, Sse2, "DIVPD")                            \
    KERNEL(44, Sse2Divsd, Sse2, "DIVSD")                            \
    KERNEL(45, Sse2Sqrtpd, Sse2, "SQRTPD")                          \
    KERNEL(46, Sse2Sqrtsd, Sse2, "SQRTSD")

#endif
