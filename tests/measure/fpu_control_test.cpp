#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "measure/fpu_control.h"

namespace quintrel {
namespace {

std::uint16_t FpuControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

std::uint32_t Mxcsr() {
    std::uint32_t value = 0;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

TEST(FpuControl, SetsExtendedPrecisionNearestAndUnmasksTheThreeErrors) {
    SetProgramFpuControlWord();
    const std::uint16_t word = FpuControlWord();
    EXPECT_EQ(word & 0x3F, 0x32) << "IM, ZM, OM unmasked; DM, UM, PM masked";
    EXPECT_EQ((word >> 8) & 3, 3) << "64-bit precision";
    EXPECT_EQ((word >> 10) & 3, 0) << "round to nearest";
    EXPECT_EQ(Mxcsr() & ~0x3Fu, 0x1F80u) << "SSE: all masked, nearest, no FTZ/DAZ";
}

// x87 operations written out in instructions, so that each raises exactly the
// exception named. Each ends with FWAIT, where a pending unmasked exception
// traps.
void InvalidOperation() {  // 0 / 0
    long double result;
    asm volatile("fldz\n\tfdiv %%st(0), %%st\n\tfstpt %0\n\tfwait" : "=m"(result) : : "st");
}

void DivisionByZero() {  // 1 / 0
    long double result;
    asm volatile("fldz\n\tfld1\n\tfdiv %%st(1), %%st\n\tfstpt %0\n\tfstp %%st(0)\n\tfwait"
                 : "=m"(result)
                 :
                 : "st", "st(1)");
}

void SquareToDouble(double operand) {  // operand * operand, stored as a double
    double result;
    asm volatile("fldl %1\n\tfmul %%st(0), %%st\n\tfstpl %0\n\tfwait"
                 : "=m"(result)
                 : "m"(operand)
                 : "st");
}

void SquareRootToDouble(double operand) {
    double result;
    asm volatile("fldl %1\n\tfsqrt\n\tfstpl %0\n\tfwait" : "=m"(result) : "m"(operand) : "st");
}

// Exit code of a child process whose x87 operation trapped (SIGFPE). The
// child catches the signal itself, so the outcome reads the same with and
// without the sanitizers, which report SIGFPE in their own way.
constexpr int kTrapped = 42;

void ExitOnFloatingPointTrap() {
    std::signal(SIGFPE, [](int) { std::_Exit(kTrapped); });
}

// Each case runs in a child process under the program's control word and
// either traps or completes.
TEST(FpuControlDeathTest, UnmaskedX87ExceptionsTrapAndMaskedOnesDoNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> operation;
        bool traps;
    } cases[] = {
        {"invalid operation 0/0", InvalidOperation, true},
        {"division by zero 1/0", DivisionByZero, true},
        {"overflow: (1e300)^2 stored as double", [] { SquareToDouble(1e300); }, true},
        {"precision: sqrt(2)", [] { SquareRootToDouble(2.0); }, false},
        {"underflow: (1e-300)^2 stored as double", [] { SquareToDouble(1e-300); }, false},
        {"denormal operand", [] { SquareRootToDouble(4.9e-324); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = [&] {
            ExitOnFloatingPointTrap();
            SetProgramFpuControlWord();
            c.operation();
            std::exit(0);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(c.traps ? kTrapped : 0), "");
    }
}

// An exception flag raised earlier under a masking control word must not turn
// into a pending exception when the program's control word unmasks it.
TEST(FpuControlDeathTest, EarlierMaskedFlagsDoNotFaultAfterwards) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ExitOnFloatingPointTrap();
            const std::uint16_t all_masked = 0x037F;
            asm volatile("fldcw %0" : : "m"(all_masked));
            InvalidOperation();  // leaves the invalid-operation flag set
            SetProgramFpuControlWord();
            SquareRootToDouble(4.0);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quintrel
