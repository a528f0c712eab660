// The logical processors and cores the kernel reports, from system trees of
// tests/data/linux/.
#include <gtest/gtest.h>

#include <string>

#include "platform/processors.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

TEST(ProcessorCounts, FromTheKernelsTopology) {
    struct Case {
        const char* tree;
        ProcessorCounts counts;
    };
    const Case cases[] = {
        {"linux/smt", {4, 2}},                   // two hardware threads to a core
        {"linux/old-kernel-topology", {3, 2}},   // processors 0, 4 and 5; 4 and 5 share a core
        {"linux/debian", {5, 0}},                // "0-3,6" online, no topology: cores not known
        {"linux/old-kernel", {0, 0}},            // a malformed online list: nothing known
        {"linux/no-such-tree", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        EXPECT_EQ(CountProcessors(test::DataPath(c.tree)), c.counts);
    }
}

TEST(ProcessorCounts, ThisMachine) {
    const ProcessorCounts counts = CountProcessors();
    EXPECT_GE(counts.logical, 1u);
    EXPECT_LE(counts.cores, counts.logical);
}

}  // namespace
}  // namespace quintrel
