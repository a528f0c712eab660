#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace quintrel {
namespace {

volatile sig_atomic_t caught_signal = 0;
volatile sig_atomic_t line_open = 0;
// Written only while no watch is active, read only by the handler.
char last_words[256];
std::size_t last_words_length = 0;
std::atomic<bool> watch_active{false};
struct sigaction previous_int;
struct sigaction previous_term;

void WriteToStandardError(const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

extern "C" void OnInterrupt(int signal) {
    if (caught_signal != 0) {
        if (line_open != 0) WriteToStandardError("\n", 1);
        WriteToStandardError(last_words, last_words_length);
        _exit(128 + signal);
    }
    caught_signal = signal;
}

}  // namespace

InterruptWatch::InterruptWatch(std::string_view words) {
    if (watch_active.exchange(true)) throw std::logic_error("an InterruptWatch is already active");
    caught_signal = 0;
    line_open = 0;
    last_words_length = std::min(words.size(), sizeof last_words);
    // An empty view may hold no pointer at all, which memcpy must not see.
    if (last_words_length > 0) std::memcpy(last_words, words.data(), last_words_length);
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
    line_open = 0;
    last_words_length = 0;
    watch_active = false;
}

int InterruptWatch::Signal() const { return caught_signal; }

void InterruptWatch::SetLineOpen(bool open) { line_open = open ? 1 : 0; }

int InterruptSignalNumber() { return SIGINT; }

int TerminateSignalNumber() { return SIGTERM; }

void RaiseSignal(int signal) { ::raise(signal); }

}  // namespace quintrel
