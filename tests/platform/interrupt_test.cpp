#include "platform/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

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
// 128 + the signal, for work whose next step is far away. A progress bar
// left open on standard error is ended first, then the last words follow on
// a line of their own.
TEST(InterruptWatch, SecondSignalEndsTheProcessAtOnce) {
    struct Case {
        bool line_open;
        const char* last_words;
        const char* expected_error;
    };
    const Case cases[] = {
        {true, "prog: stopped at once\n", "[####....] 3/40\nprog: stopped at once\n"},
        {false, "prog: stopped at once\n", "[####....] 3/40prog: stopped at once\n"},
        {true, "", "[####....] 3/40\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_error);
        int error_pipe[2];
        ASSERT_EQ(pipe(error_pipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(error_pipe[1], STDERR_FILENO);
            close(error_pipe[0]);
            close(error_pipe[1]);
            InterruptWatch watch(c.last_words);
            const char bar[] = "[####....] 3/40";
            if (write(STDERR_FILENO, bar, sizeof bar - 1) < 0) _exit(1);
            watch.SetLineOpen(c.line_open);
            RaiseSignal(SIGINT);
            RaiseSignal(SIGTERM);
            _exit(0);  // not reached
        }
        close(error_pipe[1]);
        std::string error;
        char buffer[256];
        for (ssize_t n; (n = read(error_pipe[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
        close(error_pipe[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        EXPECT_EQ(error, c.expected_error);
    }
}

}  // namespace
}  // namespace quintrel
