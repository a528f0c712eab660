// Keeping the calling thread on one logical processor.
//
//   {
//       ThreadPin pin = ThreadPin::ToCurrentProcessor();
//       pin.Processor()   // -1 where the system refused
//       ... measure ...
//   }                     // the thread may run anywhere it could before
//
// A thread that moves to another logical processor in the middle of a
// measurement reads another processor's counter and, on processors with two
// kinds of cores, may land on a core of the other kind.
#pragma once

#include <memory>

namespace quintrel {

class ThreadPin {
public:
    // Pins the calling thread to the logical processor it runs on now, or,
    // where that is not among the processors it may use, to the first one
    // it may. Where the system refuses, nothing changes and Processor() is -1.
    static ThreadPin ToCurrentProcessor();

    // Puts back the set of processors the thread had before.
    ~ThreadPin();
    ThreadPin(ThreadPin&& other) noexcept;
    ThreadPin& operator=(ThreadPin&&) = delete;
    ThreadPin(const ThreadPin&) = delete;
    ThreadPin& operator=(const ThreadPin&) = delete;

    // The logical processor (numbered as the system numbers them) the thread
    // is pinned to; -1 when it is not pinned.
    int Processor() const { return processor_; }

private:
    struct Saved;
    ThreadPin(std::unique_ptr<Saved> saved, int processor);
    std::unique_ptr<Saved> saved_;
    int processor_ = -1;
};

// The logical processor the calling thread runs on now; -1 when unknown.
int CurrentProcessor();

}  // namespace quintrel
