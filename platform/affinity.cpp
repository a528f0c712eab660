/*
 * ToCurrentProcessor saves the thread's allowed processor set, narrows it to one processor and
 * hands the saved set to the ThreadPin, whose destructor restores it; Saved keeps cpu_set_t out of
 * the header. Every failure returns a pin with no saved set, so nothing is restored.
 */
#include "platform/affinity.h"

#include <sched.h>

#include <utility>

namespace quintrel {

struct ThreadPin::Saved {
    cpu_set_t allowed;
};

ThreadPin::ThreadPin(std::unique_ptr<Saved> saved, int processor)
    : saved_(std::move(saved)), processor_(processor) {}

// The moved-from pin keeps no saved set and reads -1, so only one destructor restores.
ThreadPin::ThreadPin(ThreadPin&& other) noexcept
    : saved_(std::move(other.saved_)), processor_(std::exchange(other.processor_, -1)) {}

ThreadPin ThreadPin::ToCurrentProcessor() {
    auto saved = std::make_unique<Saved>();
    CPU_ZERO(&saved->allowed);
    if (sched_getaffinity(0, sizeof saved->allowed, &saved->allowed) != 0) {
        return ThreadPin(nullptr, -1);
    }
    int processor = sched_getcpu();
    // sched_getcpu can report a processor outside the allowed set; the lowest allowed one is then
    // used.
    if (processor < 0 || processor >= CPU_SETSIZE || !CPU_ISSET(processor, &saved->allowed)) {
        processor = -1;
        for (int i = 0; i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &saved->allowed)) {
                processor = i;
                break;
            }
        }
    }
    if (processor < 0) {
        return ThreadPin(nullptr, -1);
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        return ThreadPin(nullptr, -1);
    }
    return ThreadPin(std::move(saved), processor);
}

ThreadPin::~ThreadPin() {
    if (saved_ != nullptr) {
        sched_setaffinity(0, sizeof saved_->allowed, &saved_->allowed);
    }
}

int CurrentProcessor() { return sched_getcpu(); }

}  // namespace quintrel
