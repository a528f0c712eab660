#include "measure/fpu_control.h"

namespace quintrel {

void SetProgramFpuControlWord() {
    const std::uint16_t control_word = kProgramFpuControlWord;
    const std::uint32_t mxcsr = kProgramMxcsr;
    asm volatile(
        "fnclex\n\t"
        "fldcw %0\n\t"
        "ldmxcsr %1"
        :
        : "m"(control_word), "m"(mxcsr)
        : "memory");
}

}  // namespace quintrel
