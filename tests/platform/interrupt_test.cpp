#include "platform/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace quintrel {
namespace {

volatile sig_atomic_t earlier_handler_calls = 0;
extern "C" void EarlierHandler(int) { earlier_handler_calls = earlier_handler_calls + 1; }

// The watch notes the signal instead of ending the process, and puts back
// the handler that was there before.
TEST(InterruptWatch, NotesTheSignalAndRestoresTheHandler) {
    struct sigaction earlier {}, saved{}, fallback{}, saved_term{};
    earlier.sa_handler = EarlierHandler;
    sigemptyset(&earlier.sa_mask);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &earlier, &saved), 0);
    ASSERT_EQ(sigaction(SIGTERM, &fallback, &saved_term), 0);
    {
        InterruptWatch watch;
        EXPECT_EQ(watch.Signal(), 0);
        RaiseSignal(InterruptSignalNumber());
        EXPECT_EQ(watch.Signal(), SIGINT);
        EXPECT_THROW(InterruptWatch(), std::logic_error);
    }
    earlier_handler_calls = 0;
    RaiseSignal(SIGINT);
    EXPECT_EQ(earlier_handler_calls, 1);
    {
        InterruptWatch watch;
        EXPECT_EQ(watch.Signal(), 0) << "a new watch starts without a signal";
        RaiseSignal(TerminateSignalNumber());
        EXPECT_EQ(watch.Signal(), SIGTERM);
    }
    sigaction(SIGINT, &saved, nullptr);
    sigaction(SIGTERM, &saved_term, nullptr);
}

// A process started with SIGINT ignored (a background job) keeps ignoring it.
TEST(InterruptWatch, InheritedIgnoreStaysIgnored) {
    struct sigaction ignore {}, saved{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGINT, &ignore, &saved), 0);
    {
        InterruptWatch watch;
        RaiseSignal(SIGINT);
        EXPECT_EQ(watch.Signal(), 0);
    }
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGINT, &saved, nullptr);
}

// A second signal while the first waits ends the process at once with
// 128 + the signal, for work whose next step is far away.
TEST(InterruptWatch, SecondSignalEndsTheProcessAtOnce) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InterruptWatch watch;
        RaiseSignal(SIGINT);
        RaiseSignal(SIGTERM);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
}  // namespace quintrel
