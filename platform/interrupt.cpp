#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <utility>
#include <stdexcept>

namespace quintrel {
namespace {

volatile sig_atomic_t caught_signal = 0;
std::atomic<bool> watch_active{false};
struct sigaction previous_int;
struct sigaction previous_term;

extern "C" void OnInterrupt(int signal) {
    if (caught_signal != 0) _exit(128 + signal);
    caught_signal = signal;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    if (watch_active.exchange(true)) throw std::logic_error("an InterruptWatch is already active");
    caught_signal = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the work notices the signal at its
    // next step, not through a failing read or sleep.
    action.sa_flags = SA_RESTART;
    // A signal the process was started with ignored (a background job of a
    // shell without job control, nohup) stays ignored.
    for (auto [number, previous] : {std::pair{SIGINT, &previous_int}, std::pair{SIGTERM, &previous_term}}) {
        sigaction(number, nullptr, previous);
        if (previous->sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
    }
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
    caught_signal = 0;
    watch_active = false;
}

int InterruptWatch::Signal() const { return caught_signal; }

int InterruptSignalNumber() { return SIGINT; }

int TerminateSignalNumber() { return SIGTERM; }

void RaiseSignal(int signal) { ::raise(signal); }

}  // namespace quintrel
