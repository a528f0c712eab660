// Stopping long work at Ctrl-C (SIGINT) or SIGTERM between its steps.
//
// Work that cannot be interrupted in the middle of a step (a timed kernel
// loop) installs an InterruptWatch for its duration and asks Signal() between
// steps. The handler only records the signal: the work stops at the next
// step boundary, puts back what it changed (the scheduling priority) and
// ends the program itself. A second signal while the first is still pending
// ends the process at once with _exit(128 + signal), the only thing the
// handler does besides storing the number; both are async-signal-safe.
#pragma once

namespace quintrel {

class InterruptWatch {
public:
    // Catches SIGINT and SIGTERM until destroyed; a signal the process
    // inherited as ignored stays ignored. One watch at a time:
    // std::logic_error when another one is active.
    InterruptWatch();
    // Puts back the handlers that were there before.
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The first signal caught since the watch began, or 0.
    int Signal() const;
};

// Signal numbers for callers that include no system header.
int InterruptSignalNumber();  // SIGINT
int TerminateSignalNumber();  // SIGTERM

// Sends `signal` to this process (tests of the watch).
void RaiseSignal(int signal);

}  // namespace quintrel
