// quintrel_kernel_probe: runs the kernels named on the command line and prints
// what each left behind, one line per kernel (kernel_check.h). The first line
// reports whether the processor has 3DNow!. Linked statically, so that it
// starts under emulated processors (qemu-x86_64 -cpu phenom) whatever glibc
// thinks of them.
#include <cstdint>
#include <cstdio>
#include <string>

#include "kernel_check.h"
#include "measure/fpu_control.h"
#include "measure/kernels.h"

namespace {

struct Registers {
    std::uint32_t eax, ebx, ecx, edx;
};

Registers Cpuid(std::uint32_t leaf) {
    Registers r{};
    asm volatile("cpuid" : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx) : "a"(leaf), "c"(0));
    return r;
}

bool Has3DNow() {
    return Cpuid(0x80000000).eax >= 0x80000001 && ((Cpuid(0x80000001).edx >> 31) & 1) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quintrel;
    SetProgramFpuControlWord();
    std::printf("3dnow %d\n", Has3DNow() ? 1 : 0);
    for (int i = 1; i < argc; ++i) {
        const KernelEntry* entry = FindKernel(argv[i]);
        if (entry == nullptr || entry->run == nullptr) {
            std::printf("%s unknown\n", argv[i]);
            return 2;
        }
        const test::KernelObservation seen = test::RunAndObserve(*entry);
        std::printf("%s\n", test::FormatObservation(*entry, seen).c_str());
        std::fflush(stdout);
    }
    return 0;
}
