#include "forms/loop_generator.h"

#include <stdexcept>
#include <string>

#include <xbyak/xbyak.h>

namespace quintrel {
namespace {

using namespace Xbyak::util;

// The registers of each kind the loops use (numbers as the emitters take
// them; for general registers 0 rax, 1 rcx, 2 rdx, 3 rbx, ... 13 r15).
struct Allocation {
    int latency_destination;
    int latency_source;
    int source;  // the throughput copies' source, which none of them writes
    std::vector<int> destinations;
};

Allocation AllocationOf(RegisterKind kind) {
    switch (kind) {
        case RegisterKind::Gpr:  // rdx stays free: MULX reads it, DIV writes it
            return {0, 13, 13, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}};
        case RegisterKind::Mmx:
            return {0, 7, 7, {0, 1, 2, 3, 4, 5}};
        case RegisterKind::Xmm:
        case RegisterKind::Ymm:
        case RegisterKind::Zmm:  // zmm16-31 stay untouched
            return {0, 15, 15, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
        case RegisterKind::Mask:  // k0 cannot mask; k1 is the mask of the masked forms
            return {1, 7, 7, {1, 2, 3, 4, 5, 6}};
        case RegisterKind::X87:
            return {0, 1, 0, {1, 2, 3, 4, 5, 6, 7}};  // st(i) op= st
    }
    return {0, 1, 1, {0}};
}

std::uint64_t Pattern(OperandValues values) {
    switch (values) {
        case OperandValues::Single: return 0x3F8000013F800001ull;
        case OperandValues::Double: return 0x3FF0000000000001ull;
        case OperandValues::Half: return 0x3C013C013C013C01ull;
        default: return 0x0123456789ABCDEFull;
    }
}

constexpr int kFrame = 40;  // [rsp] start reading, [rsp+8] the pointer cell, [rsp+16] scratch
const Xbyak::Reg64 kGeneral[] = {rax, rcx, rdx, rbx, rsi, rbp, r8, r9, r10, r11, r12, r13, r14, r15};

class LoopCode : public Xbyak::CodeGenerator {
public:
    LoopCode() : Xbyak::CodeGenerator(64 * 1024, Xbyak::DontSetProtectRWE) {}

    void Prologue(int copies) {
        push(rbx);
        push(rbp);
        push(r12);
        push(r13);
        push(r14);
        push(r15);
        sub(rsp, kFrame);
        // trips = (iterations + copies / 2) / copies
        mov(rax, rdi);
        add(rax, copies / 2);
        xor_(edx, edx);
        mov(ecx, copies);
        div(rcx);
        mov(rdi, rax);
        rdtsc();
        shl(rdx, 32);
        or_(rax, rdx);
        mov(qword[rsp], rax);
    }

    void LoadOperands(const InstructionForm& form) {
        const std::uint64_t pattern = Pattern(form.values);
        if (form.state == OsState::Avx512) {
            mov(eax, 0x5555);
            for (int k = 1; k < 8; ++k) kmovw(Xbyak::Opmask(k), eax);
        }
        mov(rax, pattern);
        if (form.state == OsState::Avx512) {
            for (int i = 0; i < 16; ++i) vpbroadcastq(Xbyak::Zmm(i), rax);
        } else if (form.state == OsState::Avx) {
            vmovq(xmm0, rax);
            vpunpcklqdq(xmm0, xmm0, xmm0);
            vinsertf128(ymm0, ymm0, xmm0, 1);
            for (int i = 1; i < 16; ++i) vmovdqa(Xbyak::Ymm(i), ymm0);
        } else if (form.registers == RegisterKind::Xmm) {
            movq(xmm0, rax);
            punpcklqdq(xmm0, xmm0);
            for (int i = 1; i < 16; ++i) movdqa(Xbyak::Xmm(i), xmm0);
        } else if (form.registers == RegisterKind::Mmx) {
            for (int i = 0; i < 8; ++i) movq(Xbyak::Mmx(i), rax);
        } else if (form.registers == RegisterKind::X87) {
            mov(qword[rsp + 16], rax);
            for (int i = 0; i < 8; ++i) fld(qword[rsp + 16]);
        }
        switch (form.values) {
            case OperandValues::Pointer:
                lea(rax, ptr[rsp + 8]);
                mov(qword[rsp + 8], rax);
                for (const auto& reg : kGeneral) mov(reg, rax);
                break;
            case OperandValues::Divide64:
            case OperandValues::Divide32:
                for (const auto& reg : kGeneral) mov(reg, pattern);
                if (form.values == OperandValues::Divide32) {
                    mov(eax, 0x89ABCDEF);
                    mov(r15d, 0x89ABCDEF);
                }
                xor_(edx, edx);
                mov(ecx, 10033);
                mov(r14d, 5000);  // the throughput copies' EDX/RDX, below the divisor
                break;
            default:
                for (const auto& reg : kGeneral) mov(reg, pattern);
                break;
        }
    }

    void EmitCloser(Closer closer) {
        switch (closer) {
            case Closer::None: break;
            case Closer::MovdToGpr: movd(eax, xmm0); break;
            case Closer::MovdFromEax: movd(xmm0, eax); break;
            case Closer::MovdFromEcx: movd(xmm0, ecx); break;
            case Closer::SbbThenMovdFromEax:
                sbb(eax, eax);
                movd(xmm0, eax);
                break;
        }
    }

    void Epilogue(const InstructionForm& form) {
        rdtsc();
        shl(rdx, 32);
        or_(rax, rdx);
        sub(rax, qword[rsp]);
        if (form.registers == RegisterKind::Mmx) emms();
        if (form.registers == RegisterKind::X87) {
            for (int i = 0; i < 8; ++i) fstp(st0);
        }
        if (form.state != OsState::Legacy) vzeroupper();
        add(rsp, kFrame);
        pop(r15);
        pop(r14);
        pop(r13);
        pop(r12);
        pop(rbp);
        pop(rbx);
        ret();
    }
};

}  // namespace

GeneratedLoop GenerateLoop(const InstructionForm& form, LoopKind kind) {
    const Allocation allocation = AllocationOf(form.registers);
    GeneratedLoop loop;
    const bool latency = kind == LoopKind::Latency;
    loop.destinations = latency ? 1 : static_cast<int>(allocation.destinations.size());
    loop.copies = latency ? kLatencyCopies : 2 * loop.destinations;
    try {
        LoopCode code;
        code.Prologue(loop.copies);
        code.LoadOperands(form);
        Xbyak::Label body;
        Xbyak::Label done;
        code.test(code.rdi, code.rdi);
        code.jz(done, Xbyak::CodeGenerator::T_NEAR);
        code.align(16);
        code.L(body);
        loop.body_begin = code.getSize();
        for (int i = 0; i < loop.copies; ++i) {
            if (latency) {
                const int d = allocation.latency_destination;
                form.emit(code, d, form.chain == ChainKind::ThroughSource ? d : allocation.latency_source);
                code.EmitCloser(form.closer);
            } else {
                const int d = allocation.destinations[static_cast<std::size_t>(i) % allocation.destinations.size()];
                (form.independent != nullptr ? form.independent : form.emit)(code, d, allocation.source);
            }
        }
        loop.body_end = code.getSize();
        code.dec(code.rdi);
        code.jnz(body, Xbyak::CodeGenerator::T_NEAR);
        code.L(done);
        code.Epilogue(form);
        const auto* bytes = code.getCode();
        loop.code.assign(bytes, bytes + code.getSize());
    } catch (const Xbyak::Error& error) {
        throw std::runtime_error("cannot assemble the " + std::string(latency ? "latency" : "throughput") +
                                 " loop of " + std::string(form.id) + ": " + error.what());
    }
    return loop;
}

CompiledLoop::CompiledLoop(const GeneratedLoop& loop)
    : code_(loop.code), function_(reinterpret_cast<KernelFunction>(const_cast<void*>(code_.Entry()))) {}

}  // namespace quintrel
