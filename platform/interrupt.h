// Stopping long work at Ctrl-C (SIGINT) or SIGTERM between its steps.
//
// Work that cannot be interrupted in the middle of a step (a timed kernel
// loop) installs an InterruptWatch for its duration and asks Signal() between
// steps. The handler only records the signal: the work stops at the next
// step boundary, puts back what it changed (the scheduling priority) and
// ends the program itself. A second signal while the first is still pending
// ends the process at once with _exit(128 + signal); before that the handler
// ends a line left open on standard error and writes the watch's last words
// there (write(2) and _exit are async-signal-safe).
#pragma once

#include <string_view>

namespace quintrel {

class InterruptWatch {
public:
    // Catches SIGINT and SIGTERM until destroyed; a signal the process
    // inherited as ignored stays ignored. One watch at a time:
    // std::logic_error when another one is active. `last_words` (at most 255
    // bytes kept) go to standard error when a second signal ends the
    // process at once.
    explicit InterruptWatch(std::string_view last_words = {});
    // Puts back the handlers that were there before.
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The first signal caught since the watch began, or 0.
    int Signal() const;

    // Whether standard error now holds a line without its line end (a
    // progress bar redrawn in place): a second signal then ends that line
    // first, so that the last words and the shell's prompt start on a line
    // of their own.
    void SetLineOpen(bool open);
};

// Signal numbers for callers that include no system header.
int InterruptSignalNumber();  // SIGINT
int TerminateSignalNumber();  // SIGTERM

// Sends `signal` to this process (tests of the watch).
void RaiseSignal(int signal);

}  // namespace quintrel
