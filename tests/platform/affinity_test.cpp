// Pinning the thread for a run: it stays on one processor while pinned and
// may use every processor it could before once the pin ends.
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "platform/affinity.h"

namespace quintrel {
namespace {

cpu_set_t Allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

TEST(ThreadPin, PinsToOneAllowedProcessorAndRestoresTheSet) {
    // In a thread of its own, so that the test process keeps its affinity
    // whatever happens.
    std::thread([] {
        const cpu_set_t before = Allowed();
        {
            const ThreadPin pin = ThreadPin::ToCurrentProcessor();
            ASSERT_GE(pin.Processor(), 0);
            EXPECT_TRUE(CPU_ISSET(pin.Processor(), &before));
            const cpu_set_t pinned = Allowed();
            EXPECT_EQ(CPU_COUNT(&pinned), 1);
            EXPECT_TRUE(CPU_ISSET(pin.Processor(), &pinned));
            EXPECT_EQ(CurrentProcessor(), pin.Processor());
        }
        const cpu_set_t after = Allowed();
        EXPECT_TRUE(CPU_EQUAL(&before, &after));
    }).join();
}

TEST(ThreadPin, StaysWithinARestrictedSetAndPutsItBack) {
    std::thread([] {
        const cpu_set_t before = Allowed();
        int last = -1;
        for (int i = 0; i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &before)) last = i;
        }
        // Limit the thread to its last allowed processor, then pin: the pin
        // names that processor (the only one allowed).
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(last, &only);
        ASSERT_EQ(sched_setaffinity(0, sizeof only, &only), 0);
        {
            const ThreadPin pin = ThreadPin::ToCurrentProcessor();
            EXPECT_EQ(pin.Processor(), last);
        }
        const cpu_set_t after = Allowed();
        EXPECT_TRUE(CPU_EQUAL(&only, &after)) << "the pin puts back what it found, not more";
    }).join();
}

}  // namespace
}  // namespace quintrel
