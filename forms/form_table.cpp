#include "forms/form_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include <xbyak/xbyak.h>

namespace quintrel {
namespace {

using Code = Xbyak::CodeGenerator;
using F = Feature;
using K = KernelId;
using R = RegisterKind;
using V = OperandValues;
using C = ChainKind;
using S = OsState;

// Register numbers of the general registers: 0 rax, 1 rcx, 2 rdx, 3 rbx,
// 4 rsi, 5 rbp, 6-13 r8-r15 (rdi counts the loop, rsp holds the frame).
const Xbyak::Reg64& R64(int i) {
    // The index i must lie in 0..13, because the array holds exactly fourteen registers and
    // nothing checks the range. As a function-local static, the array is built once, so the
    // reference returned below stays valid for the whole program.
    static const Xbyak::Reg64 regs[] = {Xbyak::util::rax, Xbyak::util::rcx, Xbyak::util::rdx, Xbyak::util::rbx,
                                        Xbyak::util::rsi, Xbyak::util::rbp, Xbyak::util::r8,  Xbyak::util::r9,
                                        Xbyak::util::r10, Xbyak::util::r11, Xbyak::util::r12, Xbyak::util::r13,
                                        Xbyak::util::r14, Xbyak::util::r15};
    // Some emitters hard-wire numbers instead of using d and s. The div rows divide by 1 (rcx),
    // with 2 and 0 as the implicit high and low halves of the dividend. Their throughput copies
    // reload those halves from 12 and 13, so that each division stops depending on the previous
    // result. The mulx row writes its low half to 12.
    return regs[i];
}
// Gives the 32-bit view of the same register, so R32(0) is eax and R32(12) is r12d. In generated
// code, a write to this view clears the upper 32 bits of the 64-bit register, as every 32-bit
// write on x86-64 does.
Xbyak::Reg32 R32(int i) { return R64(i).cvt32(); }
// MMX registers alias the x87 stack registers, so the MMX, SSE2-on-mm and 3DNow! rows share
// register state with the FPU rows. All of them are marked S::Legacy.
Xbyak::Mmx MM(int i) { return Xbyak::Mmx(i); }
// X, Y and Z with the same number are the 128-, 256- and 512-bit views of one register, so X(3) is
// the low half of Y(3). The F16C rows rely on this when they mix X and Y operands.
Xbyak::Xmm X(int i) { return Xbyak::Xmm(i); }
// The vblendvps row always passes Y(14) as its selector, whatever d and s are.
Xbyak::Ymm Y(int i) { return Xbyak::Ymm(i); }
Xbyak::Zmm Z(int i) { return Xbyak::Zmm(i); }
// The kaddw row passes d and s straight through as opmask numbers, so they must be 0..7 there. The
// masked vaddps row and the vpcompressd row always use Kr(1).
Xbyak::Opmask Kr(int i) { return Xbyak::Opmask(i); }
// The index counts from the current stack top, so ST(0) names a different physical register
// whenever the top moves. This is what the fsqrt throughput copy exploits with fincstp.
Xbyak::Fpu ST(int i) { return Xbyak::Fpu(i); }

// A 3DNow! instruction on two MMX registers: 0F 0F /r with the opcode as suffix.
void ThreeDNow(Code& c, int d, int s, std::uint8_t suffix) {
    // Writes the bytes in encoding order: the two-byte escape 0F 0F, then ModRM, then the suffix
    // that selects the operation.
    c.db(0x0F);
    c.db(0x0F);
    // ModRM with mod 11 (register direct), reg = d and rm = s. Both must be 0..7, or their bits
    // spill into the neighbouring fields. Example: d 2 and s 5 give C0 | 10 | 05 = D5.
    c.db(0xC0 | (d << 3) | s);
    // With mod 11 there is no displacement, so the suffix directly follows ModRM.
    c.db(suffix);
}

// clang-format off
// Columns: id, mnemonic, operands, family, CPUID features, register state, register kind, values,
// chain, emitter; then where needed: the throughput copy, the closer, helper mnemonics, the benchmark
// kernel, a note.
const std::vector<InstructionForm>& Table() {
    // Built once on the first call, under C++11 thread-safe static initialisation, and const
    // afterwards. Each lambda takes (generator, destination number, source number); the unary plus
    // turns the captureless lambda into a plain function pointer so it fits beside nullptr in the
    // pointer columns. Rows that stop early leave the remaining columns at the struct's defaults.
    // Row order matters: FormFamilies lists families in the order they first appear here, and
    // FindForm returns the first row with a given id.
    static const std::vector<InstructionForm> table = {
    // The benchmark's 46 kernels, as single instruction forms.
    {"paddd-mm",    "paddd",    "mm, mm",    "MMX", {F::Mmx}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.paddd(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::MmxPaddd},
    {"psubusw-mm",  "psubusw",  "mm, mm",    "MMX", {F::Mmx}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.psubusw(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::MmxPsubusw},
    {"pmulhw-mm",   "pmulhw",   "mm, mm",    "MMX", {F::Mmx}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmulhw(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::MmxPmulhw},
    {"paddw-mm",    "paddw",    "mm, mm",    "MMX", {F::Mmx}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.paddw(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::MmxPaddw},
    {"psubb-mm",    "psubb",    "mm, mm",    "MMX", {F::Mmx}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.psubb(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::MmxPsubb},
    {"pmullw-mm",   "pmullw",   "mm, mm",    "MMX", {F::Mmx}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmullw(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::MmxPmullw},

    {"fadd-st",     "fadd",     "st, st(i)", "FPU", {F::X87}, S::Legacy, R::X87, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.fadd(ST(d), ST(s)); }, nullptr, Closer::None, {}, K::FpuFadd},
    {"fsub-st",     "fsub",     "st, st(i)", "FPU", {F::X87}, S::Legacy, R::X87, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.fsub(ST(d), ST(s)); }, nullptr, Closer::None, {}, K::FpuFsub},
    {"fmul-st",     "fmul",     "st, st(i)", "FPU", {F::X87}, S::Legacy, R::X87, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.fmul(ST(d), ST(s)); }, nullptr, Closer::None, {}, K::FpuFmul},
    {"fsqrt-st",    "fsqrt",    "",          "FPU", {F::X87}, S::Legacy, R::X87, V::Double, C::ThroughSource,      +[](Code& c, int, int) { c.fsqrt(); }, +[](Code& c, int, int) { c.fsqrt(); c.fincstp(); }, Closer::None, "fincstp", K::FpuFsqrt, "throughput: fsqrt then fincstp, over the eight stack registers"},
    {"fdiv-st",     "fdiv",     "st, st(i)", "FPU", {F::X87}, S::Legacy, R::X87, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.fdiv(ST(d), ST(s)); }, nullptr, Closer::None, {}, K::FpuFdiv},

    {"pfrsqrt-mm",  "pfrsqrt",  "mm, mm",    "3DNow!", {F::Mmx, F::ThreeDNow}, S::Legacy, R::Mmx, V::Single, C::ThroughSource,      +[](Code& c, int d, int s) { ThreeDNow(c, d, s, 0x97); }, nullptr, Closer::None, {}, K::ThreeDNowSqrt15},
    {"pfrsqit1-mm", "pfrsqit1", "mm, mm",    "3DNow!", {F::Mmx, F::ThreeDNow}, S::Legacy, R::Mmx, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { ThreeDNow(c, d, s, 0xA7); }, nullptr, Closer::None, {}, K::ThreeDNowSqrt24},
    {"pfadd-mm",    "pfadd",    "mm, mm",    "3DNow!", {F::Mmx, F::ThreeDNow}, S::Legacy, R::Mmx, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { ThreeDNow(c, d, s, 0x9E); }, nullptr, Closer::None, {}, K::ThreeDNowPfadd},
    {"pfrcp-mm",    "pfrcp",    "mm, mm",    "3DNow!", {F::Mmx, F::ThreeDNow}, S::Legacy, R::Mmx, V::Single, C::ThroughSource,      +[](Code& c, int d, int s) { ThreeDNow(c, d, s, 0x96); }, nullptr, Closer::None, {}, K::ThreeDNowDiv14},
    {"pfsub-mm",    "pfsub",    "mm, mm",    "3DNow!", {F::Mmx, F::ThreeDNow}, S::Legacy, R::Mmx, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { ThreeDNow(c, d, s, 0x9A); }, nullptr, Closer::None, {}, K::ThreeDNowPfsub},
    {"pfmul-mm",    "pfmul",    "mm, mm",    "3DNow!", {F::Mmx, F::ThreeDNow}, S::Legacy, R::Mmx, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { ThreeDNow(c, d, s, 0xB4); }, nullptr, Closer::None, {}, K::ThreeDNowPfmul},

    {"addps-xmm",   "addps",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.addps(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseAddps},
    {"subps-xmm",   "subps",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.subps(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseSubps},
    {"mulps-xmm",   "mulps",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.mulps(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseMulps},
    {"divps-xmm",   "divps",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.divps(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseDivps},
    {"sqrtps-xmm",  "sqrtps",   "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughSource,      +[](Code& c, int d, int s) { c.sqrtps(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseSqrtps},
    {"addss-xmm",   "addss",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.addss(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseAddss},
    {"subss-xmm",   "subss",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.subss(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseSubss},
    {"mulss-xmm",   "mulss",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.mulss(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseMulss},
    {"divss-xmm",   "divss",    "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.divss(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseDivss},
    {"sqrtss-xmm",  "sqrtss",   "xmm, xmm",  "SSE", {F::Sse}, S::Legacy, R::Xmm, V::Single, C::ThroughSource,      +[](Code& c, int d, int s) { c.sqrtss(X(d), X(s)); }, nullptr, Closer::None, {}, K::SseSqrtss},
    {"movmskps-r32", "movmskps", "r32, xmm", "SSE", {F::Sse, F::Sse2}, S::Legacy, R::Xmm, V::Single, C::Closer,      +[](Code& c, int d, int) { c.movmskps(R32(d), X(d)); }, nullptr, Closer::MovdFromEax, "movd"},

    {"paddq-mm",    "paddq",    "mm, mm",    "SSE2", {F::Sse2}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.paddq(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::Sse2MmxPaddq},
    {"psubq-mm",    "psubq",    "mm, mm",    "SSE2", {F::Sse2}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.psubq(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::Sse2MmxPsubq},
    {"pmuludq-mm",  "pmuludq",  "mm, mm",    "SSE2", {F::Sse2}, S::Legacy, R::Mmx, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmuludq(MM(d), MM(s)); }, nullptr, Closer::None, {}, K::Sse2MmxPmuludq},
    {"paddb-xmm",   "paddb",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.paddb(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2XmmPaddb},
    {"paddq-xmm",   "paddq",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.paddq(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2XmmPaddq},
    {"psubb-xmm",   "psubb",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.psubb(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2XmmPsubb},
    {"psubq-xmm",   "psubq",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.psubq(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2XmmPsubq},
    {"pmulhuw-xmm", "pmulhuw",  "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmulhuw(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2XmmPmulhuw},
    {"pmuludq-xmm", "pmuludq",  "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmuludq(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2XmmPmuludq},
    {"addpd-xmm",   "addpd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.addpd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Addpd},
    {"addsd-xmm",   "addsd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.addsd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Addsd},
    {"subpd-xmm",   "subpd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.subpd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Subpd},
    {"subsd-xmm",   "subsd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.subsd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Subsd},
    {"mulpd-xmm",   "mulpd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.mulpd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Mulpd},
    {"mulsd-xmm",   "mulsd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.mulsd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Mulsd},
    {"divpd-xmm",   "divpd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.divpd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Divpd},
    {"divsd-xmm",   "divsd",    "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.divsd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Divsd},
    {"sqrtpd-xmm",  "sqrtpd",   "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughSource,      +[](Code& c, int d, int s) { c.sqrtpd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Sqrtpd},
    {"sqrtsd-xmm",  "sqrtsd",   "xmm, xmm",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Double, C::ThroughSource,      +[](Code& c, int d, int s) { c.sqrtsd(X(d), X(s)); }, nullptr, Closer::None, {}, K::Sse2Sqrtsd},
    {"movd-xmm-r32", "movd",    "xmm, r32",  "SSE2", {F::Sse2}, S::Legacy, R::Xmm, V::Integer, C::Closer,             +[](Code& c, int d, int) { c.movd(X(d), R32(d)); }, nullptr, Closer::MovdToGpr, {}, std::nullopt, "the latency is half the round trip with movd r32, xmm"},

    // SSE3, SSSE3
    {"haddps-xmm",  "haddps",   "xmm, xmm",  "SSE3", {F::Sse3}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.haddps(X(d), X(s)); }},
    {"pshufb-xmm",  "pshufb",   "xmm, xmm",  "SSSE3", {F::Ssse3}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pshufb(X(d), X(s)); }},
    {"palignr-xmm", "palignr",  "xmm, xmm, imm8", "SSSE3", {F::Ssse3}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.palignr(X(d), X(s), 4); }},
    {"pmaddubsw-xmm", "pmaddubsw", "xmm, xmm", "SSSE3", {F::Ssse3}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmaddubsw(X(d), X(s)); }},

    // SSE4.1, SSE4.2
    {"pmulld-xmm",  "pmulld",   "xmm, xmm",  "SSE4.1", {F::Sse41}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pmulld(X(d), X(s)); }},
    {"dpps-xmm",    "dpps",     "xmm, xmm, imm8", "SSE4.1", {F::Sse41}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.dpps(X(d), X(s), 0xFF); }},
    {"blendvps-xmm", "blendvps", "xmm, xmm, <xmm0>", "SSE4.1", {F::Sse41}, S::Legacy, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.blendvps(X(d + 1), X(s)); }, nullptr, Closer::None, {}, std::nullopt, "xmm0 is the mask; destinations from xmm1"},
    {"roundps-xmm", "roundps",  "xmm, xmm, imm8", "SSE4.1", {F::Sse41}, S::Legacy, R::Xmm, V::Single, C::ThroughSource, +[](Code& c, int d, int s) { c.roundps(X(d), X(s), 4); }},
    {"ptest-xmm",   "ptest",    "xmm, xmm",  "SSE4.1", {F::Sse41}, S::Legacy, R::Xmm, V::Integer, C::Closer,             +[](Code& c, int d, int s) { c.ptest(X(d), X(s)); }, nullptr, Closer::SbbThenMovdFromEax, "sbb movd"},
    {"pminud-xmm",  "pminud",   "xmm, xmm",  "SSE4.1", {F::Sse41}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pminud(X(d), X(s)); }},
    {"pcmpistri-xmm", "pcmpistri", "xmm, xmm, imm8", "SSE4.2", {F::Sse42}, S::Legacy, R::Xmm, V::Integer, C::Closer,    +[](Code& c, int d, int s) { c.pcmpistri(X(d), X(s), 0); }, nullptr, Closer::MovdFromEcx, "movd", std::nullopt, "the index goes to ecx"},
    {"crc32-r64",   "crc32",    "r64, r64",  "SSE4.2", {F::Sse42}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.crc32(R64(d), R64(s)); }},

    // AVX, AVX2, FMA3, F16C
    {"vaddps-ymm",  "vaddps",   "ymm, ymm, ymm", "AVX", {F::Avx}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vaddps(Y(d), Y(d), Y(s)); }},
    {"vmulps-ymm",  "vmulps",   "ymm, ymm, ymm", "AVX", {F::Avx}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vmulps(Y(d), Y(d), Y(s)); }},
    {"vdivps-ymm",  "vdivps",   "ymm, ymm, ymm", "AVX", {F::Avx}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vdivps(Y(d), Y(d), Y(s)); }},
    {"vsqrtps-ymm", "vsqrtps",  "ymm, ymm",  "AVX", {F::Avx}, S::Avx, R::Ymm, V::Single, C::ThroughSource, +[](Code& c, int d, int s) { c.vsqrtps(Y(d), Y(s)); }},
    {"vperm2f128-ymm", "vperm2f128", "ymm, ymm, ymm, imm8", "AVX", {F::Avx}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vperm2f128(Y(d), Y(d), Y(s), 0x21); }},
    {"vbroadcastss-ymm", "vbroadcastss", "ymm, xmm", "AVX", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Single, C::ThroughSource, +[](Code& c, int d, int s) { c.vbroadcastss(Y(d), X(s)); }, nullptr, Closer::None, {}, std::nullopt, "a register source needs AVX2"},
    {"vblendvps-ymm", "vblendvps", "ymm, ymm, ymm, ymm", "AVX", {F::Avx}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vblendvps(Y(d), Y(d), Y(s), Y(14)); }},
    {"vpaddd-ymm",  "vpaddd",   "ymm, ymm, ymm", "AVX2", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpaddd(Y(d), Y(d), Y(s)); }},
    {"vpmulld-ymm", "vpmulld",  "ymm, ymm, ymm", "AVX2", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpmulld(Y(d), Y(d), Y(s)); }},
    {"vpshufb-ymm", "vpshufb",  "ymm, ymm, ymm", "AVX2", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpshufb(Y(d), Y(d), Y(s)); }},
    {"vpermd-ymm",  "vpermd",   "ymm, ymm, ymm", "AVX2", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpermd(Y(d), Y(s), Y(d)); }, nullptr, Closer::None, {}, std::nullopt, "the chain runs through the permuted data"},
    {"vpermps-ymm", "vpermps",  "ymm, ymm, ymm", "AVX2", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpermps(Y(d), Y(s), Y(d)); }, nullptr, Closer::None, {}, std::nullopt, "the chain runs through the permuted data"},
    {"vpsllvd-ymm", "vpsllvd",  "ymm, ymm, ymm", "AVX2", {F::Avx, F::Avx2}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpsllvd(Y(d), Y(d), Y(s)); }},
    {"vfmadd231ps-xmm", "vfmadd231ps", "xmm, xmm, xmm", "FMA3", {F::Avx, F::Fma}, S::Avx, R::Xmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vfmadd231ps(X(d), X(s), X(s)); }},
    {"vfmadd231ps-ymm", "vfmadd231ps", "ymm, ymm, ymm", "FMA3", {F::Avx, F::Fma}, S::Avx, R::Ymm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vfmadd231ps(Y(d), Y(s), Y(s)); }},
    {"vfmadd231pd-xmm", "vfmadd231pd", "xmm, xmm, xmm", "FMA3", {F::Avx, F::Fma}, S::Avx, R::Xmm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.vfmadd231pd(X(d), X(s), X(s)); }},
    {"vfmadd231pd-ymm", "vfmadd231pd", "ymm, ymm, ymm", "FMA3", {F::Avx, F::Fma}, S::Avx, R::Ymm, V::Double, C::ThroughDestination, +[](Code& c, int d, int s) { c.vfmadd231pd(Y(d), Y(s), Y(s)); }},
    {"vcvtps2ph-xmm", "vcvtps2ph", "xmm, ymm, imm8", "F16C", {F::Avx, F::F16c}, S::Avx, R::Ymm, V::Single, C::ThroughSource, +[](Code& c, int d, int s) { c.vcvtps2ph(X(d), Y(s), 0); }, nullptr, Closer::None, {}, std::nullopt, "the chain closes through xmm0, the low half of ymm0"},
    {"vcvtph2ps-ymm", "vcvtph2ps", "ymm, xmm", "F16C", {F::Avx, F::F16c}, S::Avx, R::Ymm, V::Half, C::ThroughSource, +[](Code& c, int d, int s) { c.vcvtph2ps(Y(d), X(s)); }, nullptr, Closer::None, {}, std::nullopt, "the chain closes through xmm0, the low half of ymm0"},

    // AVX-512
    {"vaddps-zmm",  "vaddps",   "zmm, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vaddps(Z(d), Z(d), Z(s)); }},
    {"vaddps-zmm-masked", "vaddps", "zmm{k}, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vaddps(Z(d) | Kr(1), Z(d), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "merge masking, k1 = 5555h"},
    {"vmulps-zmm",  "vmulps",   "zmm, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vmulps(Z(d), Z(d), Z(s)); }},
    {"vdivps-zmm",  "vdivps",   "zmm, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vdivps(Z(d), Z(d), Z(s)); }},
    {"vfmadd231ps-zmm", "vfmadd231ps", "zmm, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vfmadd231ps(Z(d), Z(s), Z(s)); }},
    {"vpaddd-zmm",  "vpaddd",   "zmm, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpaddd(Z(d), Z(d), Z(s)); }},
    {"vpermt2d-zmm", "vpermt2d", "zmm, zmm, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpermt2d(Z(d), Z(s), Z(s)); }},
    {"vpternlogd-zmm", "vpternlogd", "zmm, zmm, zmm, imm8", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpternlogd(Z(d), Z(s), Z(s), 0x96); }},
    {"vpcompressd-zmm", "vpcompressd", "zmm{k}{z}, zmm", "AVX-512", {F::Avx512F}, S::Avx512, R::Zmm, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.vpcompressd(Z(d) | Kr(1) | Xbyak::util::T_z, Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "k1 = 5555h"},
    {"kaddw-k",     "kaddw",    "k, k, k",   "AVX-512", {F::Avx512F, F::Avx512Dq}, S::Avx512, R::Mask, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.kaddw(Kr(d), Kr(d), Kr(s)); }},
    {"vpdpbusd-zmm", "vpdpbusd", "zmm, zmm, zmm", "AVX-512", {F::Avx512F, F::Avx512Vnni}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpdpbusd(Z(d), Z(s), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "VNNI"},
    {"vpmadd52luq-zmm", "vpmadd52luq", "zmm, zmm, zmm", "AVX-512", {F::Avx512F, F::Avx512Ifma}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpmadd52luq(Z(d), Z(s), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "IFMA"},
    {"vpermb-zmm",  "vpermb",   "zmm, zmm, zmm", "AVX-512", {F::Avx512F, F::Avx512Vbmi}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpermb(Z(d), Z(s), Z(d)); }, nullptr, Closer::None, {}, std::nullopt, "VBMI; the chain runs through the permuted data"},
    {"vdpbf16ps-zmm", "vdpbf16ps", "zmm, zmm, zmm", "AVX-512", {F::Avx512F, F::Avx512Bf16}, S::Avx512, R::Zmm, V::Single, C::ThroughDestination, +[](Code& c, int d, int s) { c.vdpbf16ps(Z(d), Z(s), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "BF16"},
    {"vaddph-zmm",  "vaddph",   "zmm, zmm, zmm", "AVX-512", {F::Avx512F, F::Avx512Fp16}, S::Avx512, R::Zmm, V::Half, C::ThroughDestination, +[](Code& c, int d, int s) { c.vaddph(Z(d), Z(d), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "FP16"},
    {"vpopcntd-zmm", "vpopcntd", "zmm, zmm", "AVX-512", {F::Avx512F, F::Avx512Vpopcntdq}, S::Avx512, R::Zmm, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.vpopcntd(Z(d), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "VPOPCNTDQ"},

    // AES, VAES, PCLMULQDQ, VPCLMULQDQ, SHA, GFNI
    {"aesenc-xmm",  "aesenc",   "xmm, xmm",  "AES", {F::Aes}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.aesenc(X(d), X(s)); }},
    {"aesdec-xmm",  "aesdec",   "xmm, xmm",  "AES", {F::Aes}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.aesdec(X(d), X(s)); }},
    {"aesimc-xmm",  "aesimc",   "xmm, xmm",  "AES", {F::Aes}, S::Legacy, R::Xmm, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.aesimc(X(d), X(s)); }},
    {"vaesenc-ymm", "vaesenc",  "ymm, ymm, ymm", "AES", {F::Avx, F::Vaes}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vaesenc(Y(d), Y(d), Y(s)); }, nullptr, Closer::None, {}, std::nullopt, "VAES"},
    {"vaesenc-zmm", "vaesenc",  "zmm, zmm, zmm", "AES", {F::Avx512F, F::Vaes}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vaesenc(Z(d), Z(d), Z(s)); }, nullptr, Closer::None, {}, std::nullopt, "VAES"},
    {"pclmulqdq-xmm", "pclmulqdq", "xmm, xmm, imm8", "PCLMULQDQ", {F::Pclmulqdq}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pclmulqdq(X(d), X(s), 0); }},
    {"vpclmulqdq-ymm", "vpclmulqdq", "ymm, ymm, ymm, imm8", "PCLMULQDQ", {F::Avx, F::Vpclmulqdq}, S::Avx, R::Ymm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpclmulqdq(Y(d), Y(d), Y(s), 0); }, nullptr, Closer::None, {}, std::nullopt, "VPCLMULQDQ"},
    {"vpclmulqdq-zmm", "vpclmulqdq", "zmm, zmm, zmm, imm8", "PCLMULQDQ", {F::Avx512F, F::Vpclmulqdq}, S::Avx512, R::Zmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.vpclmulqdq(Z(d), Z(d), Z(s), 0); }, nullptr, Closer::None, {}, std::nullopt, "VPCLMULQDQ"},
    {"sha1rnds4-xmm", "sha1rnds4", "xmm, xmm, imm8", "SHA", {F::Sha}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.sha1rnds4(X(d), X(s), 0); }},
    {"sha256rnds2-xmm", "sha256rnds2", "xmm, xmm, <xmm0>", "SHA", {F::Sha}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.sha256rnds2(X(d + 1), X(s)); }, nullptr, Closer::None, {}, std::nullopt, "xmm0 holds the round keys; destinations from xmm1"},
    {"sha256msg1-xmm", "sha256msg1", "xmm, xmm", "SHA", {F::Sha}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.sha256msg1(X(d), X(s)); }},
    {"gf2p8mulb-xmm", "gf2p8mulb", "xmm, xmm", "GFNI", {F::Gfni}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.gf2p8mulb(X(d), X(s)); }},
    {"gf2p8affineqb-xmm", "gf2p8affineqb", "xmm, xmm, imm8", "GFNI", {F::Gfni}, S::Legacy, R::Xmm, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.gf2p8affineqb(X(d), X(s), 0); }},

    // BMI1, BMI2, bit counts, ADX
    {"andn-r64",    "andn",     "r64, r64, r64", "BMI", {F::Bmi1}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.andn(R64(d), R64(d), R64(s)); }},
    {"blsr-r64",    "blsr",     "r64, r64",  "BMI", {F::Bmi1}, S::Legacy, R::Gpr, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.blsr(R64(d), R64(s)); }},
    {"pdep-r64",    "pdep",     "r64, r64, r64", "BMI", {F::Bmi2}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pdep(R64(d), R64(d), R64(s)); }},
    {"pext-r64",    "pext",     "r64, r64, r64", "BMI", {F::Bmi2}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.pext(R64(d), R64(d), R64(s)); }},
    {"shlx-r64",    "shlx",     "r64, r64, r64", "BMI", {F::Bmi2}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.shlx(R64(d), R64(d), R64(s)); }},
    {"mulx-r64",    "mulx",     "r64, r64, r64", "BMI", {F::Bmi2}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int) { c.mulx(R64(d), R64(12), R64(d)); }, nullptr, Closer::None, {}, std::nullopt, "the chain runs through the high half; rdx is the other factor"},
    {"popcnt-r64",  "popcnt",   "r64, r64",  "Bit counts", {F::Popcnt}, S::Legacy, R::Gpr, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.popcnt(R64(d), R64(s)); }},
    {"lzcnt-r64",   "lzcnt",    "r64, r64",  "Bit counts", {F::Lzcnt}, S::Legacy, R::Gpr, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.lzcnt(R64(d), R64(s)); }},
    {"tzcnt-r64",   "tzcnt",    "r64, r64",  "Bit counts", {F::Bmi1}, S::Legacy, R::Gpr, V::Integer, C::ThroughSource, +[](Code& c, int d, int s) { c.tzcnt(R64(d), R64(s)); }},
    {"adcx-r64",    "adcx",     "r64, r64",  "ADX", {F::Adx}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.adcx(R64(d), R64(s)); }, nullptr, Closer::None, {}, std::nullopt, "every copy also reads and writes CF"},

    // Scalar integer and the first-level cache
    {"add-r64",     "add",      "r64, r64",  "Scalar", {}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.add(R64(d), R64(s)); }},
    {"sbb-r32",     "sbb",      "r32, r32",  "Scalar", {}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int) { c.sbb(R32(d), R32(d)); }, nullptr, Closer::None, {}, std::nullopt, "the chain also runs through CF"},
    {"imul-r64",    "imul",     "r64, r64",  "Scalar", {}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.imul(R64(d), R64(s)); }},
    {"div-r32",     "div",      "r32",       "Scalar", {}, S::Legacy, R::Gpr, V::Divide32, C::ThroughDestination, +[](Code& c, int, int) { c.div(R32(1)); }, +[](Code& c, int, int) { c.mov(R32(2), R32(12)); c.mov(R32(0), R32(13)); c.div(R32(1)); }, Closer::None, "mov", std::nullopt, "EDX:EAX / 10033, the remainder fed back; throughput: reloaded operands"},
    {"div-r64",     "div",      "r64",       "Scalar", {}, S::Legacy, R::Gpr, V::Divide64, C::ThroughDestination, +[](Code& c, int, int) { c.div(R64(1)); }, +[](Code& c, int, int) { c.mov(R64(2), R64(12)); c.mov(R64(0), R64(13)); c.div(R64(1)); }, Closer::None, "mov", std::nullopt, "RDX:RAX / 10033, the remainder fed back; throughput: reloaded operands"},
    {"bswap-r64",   "bswap",    "r64",       "Scalar", {}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int) { c.bswap(R64(d)); }},
    {"cmovne-r64",  "cmovne",   "r64, r64",  "Scalar", {F::Cmov}, S::Legacy, R::Gpr, V::Integer, C::ThroughDestination, +[](Code& c, int d, int s) { c.cmovne(R64(d), R64(s)); }},
    {"mov-r64-m64", "mov",      "r64, m64",  "Memory", {}, S::Legacy, R::Gpr, V::Pointer, C::ThroughSource, +[](Code& c, int d, int) { c.mov(R64(d), Xbyak::util::qword[R64(d)]); }, nullptr, Closer::None, {}, std::nullopt, "a pointer chase in the first-level cache: load-to-use latency"},
    };
    // Returns a reference to the static vector, so InstructionForms and FindForm can hand out
    // spans and pointers into it without copying.
    return table;
}
// clang-format on

std::string Folded(std::string_view name) {
    // Builds the key used for loose family matching. Separators are dropped and everything else is
    // lowercased, so "AVX-512" becomes "avx512", "SSE4.1" becomes "sse41", "3DNow!" becomes
    // "3dnow" and "Bit counts" becomes "bitcounts".
    std::string out;
    for (char ch : name) {
        // A name made only of these characters folds to an empty string, which MatchFormFamily
        // treats as no match.
        if (ch == '-' || ch == '_' || ch == '.' || ch == ' ' || ch == '!') continue;
        // The cast to unsigned char keeps std::tolower's argument in its defined range when char
        // is signed and a byte is above 127.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return out;
}

}  // namespace

// Exposes the whole table read-only. The span stays valid for the program, because the vector is
// never resized after its one-time construction.
std::span<const InstructionForm> InstructionForms() { return Table(); }

std::span<const std::string_view> FormFamilies() {
    // The lambda runs once, under static initialisation on the first call; later calls only return
    // the cached list.
    static const std::vector<std::string_view> families = [] {
        std::vector<std::string_view> out;
        for (const InstructionForm& form : Table()) {
            // The linear search keeps each family once, in first-appearance order: MMX, FPU,
            // 3DNow!, SSE, SSE2, SSE3, SSSE3 and so on. The scan is quadratic in the number of
            // rows but runs only once. The stored views refer to the family text held by the
            // static table, which lives as long as the program.
            if (std::find(out.begin(), out.end(), form.family) == out.end()) out.push_back(form.family);
        }
        return out;
    }();
    // The span covers the cached vector and is valid for the whole program.
    return families;
}

// Compares ids exactly and case-sensitively, in table order, and returns nullptr when nothing
// matches. For example, "vaddps-zmm" finds the unmasked row, while "VADDPS-ZMM" and "vaddps" find
// nothing. The returned pointer refers into the static table.
const InstructionForm* FindForm(std::string_view id) {
    for (const InstructionForm& form : Table()) {
        if (form.id == id) return &form;
    }
    return nullptr;
}

std::string_view MatchFormFamily(std::string_view name) {
    // Folds the query the same way as each family name, so "sse4_1", "SSE 4.1" and "sse41" all
    // select "SSE4.1", and "3dnow" selects "3DNow!".
    const std::string wanted = Folded(name);
    // An empty or separator-only query returns an empty view at once. That is the same result as
    // an unmatched name, so callers cannot tell the two cases apart.
    if (wanted.empty()) return {};
    for (std::string_view family : FormFamilies()) {
        // The returned view carries the table's own spelling, not the caller's. If two family
        // names ever fold alike, the first in table order wins.
        if (Folded(family) == wanted) return family;
    }
    return {};
}

// Gives the assembly text of the instruction that carries a form's result back into its chain. The
// texts name the fixed registers eax, ecx and xmm0, which match the C::Closer emitters when those
// are given register number 0.
std::string_view CloserText(Closer closer) {
    switch (closer) {
        case Closer::None: return "";
        // Reverses movd xmm0, eax, so the two instructions form a round trip; the movd-xmm-r32
        // row's note takes half of that time as the latency.
        case Closer::MovdToGpr: return "movd eax, xmm0";
        // Moves the movmskps mask from eax back into xmm0, so the next movmskps copy depends on
        // the previous one.
        case Closer::MovdFromEax: return "movd xmm0, eax";
        // pcmpistri leaves its index in ecx rather than eax, hence this separate case.
        case Closer::MovdFromEcx: return "movd xmm0, ecx";
        // ptest only sets flags. sbb eax, eax computes eax - eax - CF, turning CF into 0 or -1,
        // which gives a register value to move back into xmm0.
        case Closer::SbbThenMovdFromEax: return "sbb eax, eax; movd xmm0, eax";
    }
    // Reached only for a value outside the listed enumerators, for example one produced by a cast;
    // it then behaves like Closer::None.
    return "";
}

}  // namespace quintrel
