#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measure/kernels.h"

namespace quintrel {
namespace {

// The run walks the table front to back: families in the order MMX, FPU,
// 3DNow!, SSE, SSE2, each family's entries together.
TEST(KernelTable, FamiliesFollowEachOtherInRunOrder) {
    std::vector<std::string> families;
    for (const KernelEntry& entry : kKernelTable) {
        const std::string family(FamilyName(entry.family));
        if (families.empty() || families.back() != family) {
            families.push_back(family);
        }
    }
    EXPECT_EQ(families, (std::vector<std::string>{"MMX", "FPU", "3DNow!", "SSE", "SSE2"}));
}

TEST(KernelTable, FindsEntriesByNameAndId) {
    const KernelEntry* divss = FindKernel("SseDivss");
    ASSERT_NE(divss, nullptr);
    EXPECT_EQ(divss->id, KernelId::SseDivss);
    EXPECT_EQ(divss->row, "DIVPSS");
    EXPECT_EQ(divss->run, &SseDivss);
    EXPECT_EQ(FindKernel("ssedivss"), nullptr) << "names are exact";
    EXPECT_EQ(FindKernel("NoSuchKernel"), nullptr);

    const KernelEntry* div24 = FindKernel(KernelId::ThreeDNowDiv24);
    ASSERT_NE(div24, nullptr);
    EXPECT_EQ(div24->row, "DIV 24bit");
    EXPECT_EQ(div24->run, nullptr);
}

}  // namespace
}  // namespace quintrel
