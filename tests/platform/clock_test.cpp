/*
 * Tests QueryPerformanceFrequency, QueryPerformanceCounter and Sleep against
 * std::chrono::steady_clock: a nanosecond frequency, a counter that keeps step with the steady
 * clock, sleeps lasting at least what was asked, non-positive sleeps returning at once, and
 * signals that do not cut a sleep short.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/clock.h"

namespace quintrel {
namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since start on the steady clock, rounded down by duration_cast.
std::int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(Clock, PerformanceCounterCountsNanoseconds) {
    EXPECT_EQ(QueryPerformanceFrequency(), 1'000'000'000);
    const std::int64_t first = QueryPerformanceCounter();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t counts = QueryPerformanceCounter() - first;
    const std::int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    EXPECT_GE(counts, 30'000'000);
    // A 5e6 ns, or 5 ms, tolerance: after the 30 ms sleep, about 30,000,000 counts should match
    // the nanoseconds measured.
    EXPECT_NEAR(static_cast<double>(counts), static_cast<double>(nanoseconds), 5e6);
}

TEST(Clock, SleepLastsAtLeastTheMillisecondsAsked) {
    const auto start = Clock::now();
    const std::int64_t counter_start = QueryPerformanceCounter();
    Sleep(60);
    EXPECT_GE(MillisecondsSince(start), 60);
    EXPECT_GE(QueryPerformanceCounter() - counter_start, 60'000'000);
}

TEST(Clock, ZeroOrNegativeSleepReturnsAtOnce) {
    const auto start = Clock::now();
    Sleep(0);
    Sleep(-1);
    Sleep(-1000);
    // Three non-positive sleeps together must take well under 500 ms, which leaves room for
    // scheduling delays.
    EXPECT_LT(MillisecondsSince(start), 500);
}

std::atomic<int> g_signals_seen{0};

void CountSignal(int) { g_signals_seen.fetch_add(1); }

TEST(Clock, SignalsDoNotShortenTheSleep) {
    g_signals_seen = 0;
    // The handler is replaced only for this test and restored after the sleep.
    const auto previous = std::signal(SIGUSR1, CountSignal);
    ASSERT_NE(previous, SIG_ERR);
    const pthread_t sleeper = pthread_self();
    std::thread interrupter([sleeper] {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            // Signals arrive at about 25, 50 and 75 ms, all inside the 150 ms sleep.
            pthread_kill(sleeper, SIGUSR1);
        }
    });
    const auto start = Clock::now();
    Sleep(150);
    const std::int64_t slept = MillisecondsSince(start);
    interrupter.join();
    std::signal(SIGUSR1, previous);
    // Three handler calls show the sleep was interrupted. A slept time of at least 150 ms shows it
    // resumed each time.
    EXPECT_EQ(g_signals_seen.load(), 3) << "the signals arrived during the sleep";
    EXPECT_GE(slept, 150);
}

}  // namespace
}  // namespace quintrel
