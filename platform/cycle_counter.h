// The core-cycle counter of the calling thread, where the operating system
// gives one to the process (Linux perf events: hardware cycles, user space
// only). Virtual machines and locked-down systems usually refuse it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace quintrel {

class ThreadCycleCounter {
public:
    // The counter of the calling thread, or nullptr where the system refuses
    // one (no perf events, no hardware counter, perf_event_paranoid too high).
    static std::unique_ptr<ThreadCycleCounter> Open();

    ~ThreadCycleCounter();
    ThreadCycleCounter(const ThreadCycleCounter&) = delete;
    ThreadCycleCounter& operator=(const ThreadCycleCounter&) = delete;

    // Core cycles this thread spent in user space since Open; nothing when
    // the counter cannot be read (or was multiplexed away part of the time,
    // which makes its figure an estimate).
    std::optional<std::uint64_t> Read() const;

private:
    explicit ThreadCycleCounter(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace quintrel
