#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "measure/kernels.h"

namespace quintrel {
namespace {

TEST(SlotFigure, TruncatesTicksPerIterationTowardZero) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    constexpr std::uint64_t kFull = kKernelIterations;
    struct Case {
        std::uint64_t ticks;
        std::uint64_t iterations;
        std::int32_t slot;
    } cases[] = {
        {3 * kFull, kFull, 3},
        {3 * kFull - 1, kFull, 2},
        {kFull - 1, kFull, 0},  // less than one tick per iteration
        {kFull, kFull, 1},
        {0, kFull, 0},
        {1'000'000, 200'000, 5},  // a quick run's iterations
        // A counter that went backwards: signed division, truncating toward
        // zero (-1.5 gives -1, not -2).
        {kMax - 150'000'000 + 1, kFull, -1},
        // Only the low 32 bits of the quotient are kept.
        {(std::uint64_t{1} << 32) * kFull + 7 * kFull, kFull, 7},
        // No iterations: no figure.
        {12345, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SlotFigure(c.ticks, c.iterations), c.slot) << c.ticks << " ticks over " << c.iterations;
    }
}

}  // namespace
}  // namespace quintrel
