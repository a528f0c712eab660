// The core-cycle counter of the calling thread, where the operating system
// gives one to the process (Linux perf events: hardware cycles, user space
// only). Virtual machines and locked-down systems usually refuse it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace quintrel {

// One reading: the cycles counted so far, and the nanoseconds the counter
// was enabled and actually counting. Where the system shares the hardware
// counters among more events than there are, it counts this one only part of
// the time (running < enabled): the cycles of that stretch are missing.
struct CycleCounterReading {
    std::uint64_t cycles = 0;
    std::uint64_t enabled = 0;
    std::uint64_t running = 0;
};

class ThreadCycleCounter {
public:
    // The counter of the calling thread, or nullptr where the system refuses
    // one (no perf events, no hardware counter, perf_event_paranoid too high).
    static std::unique_ptr<ThreadCycleCounter> Open();

    ~ThreadCycleCounter();
    ThreadCycleCounter(const ThreadCycleCounter&) = delete;
    ThreadCycleCounter& operator=(const ThreadCycleCounter&) = delete;

    // Core cycles this thread spent in user space since Open, with the
    // counter's times; nothing when the counter cannot be read. Whether a
    // stretch between two readings is sound is the reader's to judge.
    std::optional<CycleCounterReading> Read() const;

private:
    explicit ThreadCycleCounter(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace quintrel
