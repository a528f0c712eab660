#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "measure/kernels.h"

namespace quintrel {
namespace {

TEST(StoreKernelResult, TruncatesTicksPerIterationTowardZero) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t start;
        std::uint64_t end;
        std::int32_t stored;
    } cases[] = {
        {1000, 1000 + 3 * 100'000'000, 3},
        {1000, 1000 + 3 * 100'000'000 - 1, 2},
        {0, 99'999'999, 0},  // less than one tick per iteration
        {0, 100'000'000, 1},
        {5, 5, 0},
        // A reading across the 64-bit wrap still gives the forward difference.
        {kMax - 49'999'999, 250'000'000, 3},
        // A counter that went backwards: signed division, truncating toward
        // zero (-1.5 gives -1, not -2).
        {400'000'000, 250'000'000, -1},
        // Only the low 32 bits of the quotient are stored.
        {0, (std::uint64_t{1} << 32) * 100'000'000 + 7 * 100'000'000, 7},
    };
    for (const Case& c : cases) {
        std::int32_t slot = -99;
        StoreKernelResult(c.start, c.end, &slot);
        EXPECT_EQ(slot, c.stored) << "start " << c.start << ", end " << c.end;
    }
}

TEST(StoreKernelResult, WritesOnlyTheSlotItIsGiven) {
    std::int32_t slots[3] = {-1, -1, -1};
    StoreKernelResult(0, 500'000'000, &slots[1]);
    EXPECT_EQ(slots[0], -1);
    EXPECT_EQ(slots[1], 5);
    EXPECT_EQ(slots[2], -1);
}

}  // namespace
}  // namespace quintrel
