// The cycle meter: which source it takes, how it turns ticks into cycles with
// the calibrations between its samples, the full and quick measurements, the
// floor and the cycle counter's failures, with a fake calibration chain, a
// fake counter and fake kernels whose ticks are known.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/cycle_meter.h"

namespace quintrel {
namespace {

TEST(CycleSource, CounterIsTheCoreClockOnlyWithoutInvariantFlagOutsideAHypervisor) {
    struct Case {
        ClockFacts facts;
        bool cycle_counter;
        CycleSource source;
    } cases[] = {
        {{.invariant_tsc = false, .hypervisor = false}, false, CycleSource::CoreClock},
        {{.invariant_tsc = true, .hypervisor = false}, false, CycleSource::Calibrated},
        {{.invariant_tsc = false, .hypervisor = true}, false, CycleSource::Calibrated},
        {{.invariant_tsc = true, .hypervisor = true}, false, CycleSource::Calibrated},
        {{.invariant_tsc = true, .hypervisor = false}, true, CycleSource::CycleCounter},
        {{.invariant_tsc = false, .hypervisor = false}, true, CycleSource::CycleCounter},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseCycleSource(c.facts, c.cycle_counter), c.source)
            << c.facts.invariant_tsc << c.facts.hypervisor << c.cycle_counter;
    }
    EXPECT_EQ(CycleSourceName(CycleSource::CoreClock), "core clock");
    EXPECT_EQ(CycleSourceName(CycleSource::Calibrated), "calibrated");
    EXPECT_EQ(CycleSourceName(CycleSource::CycleCounter), "cycle counter");
}

TEST(Calibration, ArithmeticFollowsAClockThatChangesDuringTheKernel) {
    // 1,000,000 one-cycle links in 500,000 ticks: the core runs at twice the
    // counter's rate.
    EXPECT_DOUBLE_EQ(CyclesPerTick(1'000'000, 500'000), 2.0);
    EXPECT_DOUBLE_EQ(CyclesPerTick(1'000'000, 0), 0.0);
    // 2 cycles per tick before, 1.5 after: the kernel's ticks count at 1.75.
    EXPECT_DOUBLE_EQ(CalibratedCycles(400, 2.0, 1.5), 700.0);
    EXPECT_DOUBLE_EQ(Median({5, 1, 3}), 3.0);
    EXPECT_DOUBLE_EQ(Median({4, 1, 3, 2}), 2.5);
    EXPECT_DOUBLE_EQ(Median({}), 0.0);
}

// A kernel that takes a fixed 1,000 ticks per call plus `g_ticks_per_iteration`
// per iteration, and remembers the iterations it was given. Where a fake
// cycle counter is in use, the call adds 300 plus `g_cycles_per_iteration`
// per iteration to it.
double g_ticks_per_iteration = 3;
double g_cycles_per_iteration = 6;
std::uint64_t g_counted_cycles = 0;
std::vector<std::uint64_t> g_calls;
std::uint64_t FakeKernel(std::uint64_t iterations) {
    g_calls.push_back(iterations);
    g_counted_cycles += 300 + static_cast<std::uint64_t>(g_cycles_per_iteration * static_cast<double>(iterations));
    return 1000 + static_cast<std::uint64_t>(g_ticks_per_iteration * static_cast<double>(iterations));
}

KernelEntry FakeEntry(KernelFamily family = KernelFamily::Sse, double floor_cycles = 1.0) {
    return KernelEntry{KernelId::SseAddps, family, "SseAddps", "ADDPS", &FakeKernel, floor_cycles};
}

// A chain whose ticks per link are `ticks_per_link`, or `later_ticks_per_link`
// (where set) from call `change_at` on.
struct FakeChain {
    double ticks_per_link = 1.0;
    double later_ticks_per_link = 0;
    int change_at = 0;
    int calls = 0;
    std::uint64_t operator()(std::uint64_t rounds) {
        const double per_link = later_ticks_per_link > 0 && calls >= change_at ? later_ticks_per_link : ticks_per_link;
        ++calls;
        return static_cast<std::uint64_t>(per_link * static_cast<double>(rounds * kCalibrationLinksPerRound));
    }
};

// Samples of 30,000 ticks: 10,000 iterations of the 3-tick kernel.
constexpr std::uint64_t kSampleTicks = 30'000;

CycleMeter::Settings FakeSettings(ClockFacts facts, FakeChain* chain, bool quick = false) {
    CycleMeter::Settings settings;
    settings.facts = facts;
    settings.quick = quick;
    settings.use_cycle_counter = false;
    settings.chain = [chain](std::uint64_t rounds) { return (*chain)(rounds); };
    settings.sample_ticks = kSampleTicks;
    return settings;
}

std::uint64_t Sum(const std::vector<std::uint64_t>& values) {
    std::uint64_t sum = 0;
    for (const std::uint64_t v : values) sum += v;
    return sum;
}

TEST(CycleMeter, FullRunTakesTheKernelsIterationsInShortSamplesWithoutTheFixedCost) {
    g_ticks_per_iteration = 3;
    g_calls.clear();
    // 0.5 ticks per link: the core runs at 2 cycles per tick.
    FakeChain chain{.ticks_per_link = 0.5};
    std::vector<Sample> seen;
    CycleMeter::Settings settings = FakeSettings({.invariant_tsc = true}, &chain);
    settings.samples_taken = [&seen](const KernelEntry&, std::span<const Sample> samples) {
        seen.assign(samples.begin(), samples.end());
    };
    CycleMeter meter(std::move(settings));
    EXPECT_EQ(meter.Source(), CycleSource::Calibrated);

    const KernelFigures figures = meter.Measure(FakeEntry());
    EXPECT_TRUE(figures.ran);
    EXPECT_EQ(figures.iterations, static_cast<std::uint64_t>(kKernelIterations));
    // The samples hold every one of the 10^8 iterations; the calls that
    // size the samples and measure the fixed cost come on top, a few
    // thousandths of them.
    const std::uint64_t all = Sum(g_calls);
    EXPECT_GE(all, static_cast<std::uint64_t>(kKernelIterations));
    EXPECT_LT(all, static_cast<std::uint64_t>(kKernelIterations) * 101 / 100);
    // About 30,000 ticks a sample: 10,000 iterations (the first call of
    // 1,000 iterations took 4,000 ticks: 4 a iteration, so 7,500).
    EXPECT_EQ(figures.samples, seen.size());
    EXPECT_NEAR(static_cast<double>(figures.samples), 1e8 / 7'500, 2);
    for (const std::uint64_t n : g_calls) EXPECT_LE(n, 7'501u);
    // The 1,000 ticks of a call are taken off: exactly 3 ticks and 6 cycles.
    EXPECT_DOUBLE_EQ(figures.ticks_per_iteration, 3.0);
    EXPECT_DOUBLE_EQ(figures.cycles, 6.0);
    EXPECT_DOUBLE_EQ(figures.spread_low, 6.0);
    EXPECT_DOUBLE_EQ(figures.spread_high, 6.0);
    EXPECT_EQ(SlotFigure(figures.ticks, figures.iterations), 3);
    EXPECT_EQ(figures.left_out, 0u);
    EXPECT_EQ(figures.note, "");
    // One calibration between every 8 samples, shared by the blocks on
    // either side.
    EXPECT_EQ(chain.calls, static_cast<int>((figures.samples + kSamplesPerCalibration - 1) / kSamplesPerCalibration) + 1);
    EXPECT_FALSE(meter.Busy());
}

TEST(CycleMeter, ClockThatChangesIsFollowedAndADisagreeingCalibrationLeavesItsSamplesOut) {
    g_ticks_per_iteration = 3;
    // The core slows from 2 to 1.6 cycles per tick from the 11th calibration
    // on; the kernel's ticks stay the same (a fake), so its cycles follow
    // the calibrations: 6, then 4.8. The block across the change has two
    // calibrations that disagree: its 8 samples are left out.
    FakeChain chain{.ticks_per_link = 0.5, .later_ticks_per_link = 0.625, .change_at = 10};
    CycleMeter meter(FakeSettings({.hypervisor = true}, &chain, /*quick=*/true));
    const KernelFigures figures = meter.Measure(FakeEntry());
    EXPECT_EQ(figures.samples, kQuickSamples);
    EXPECT_EQ(figures.left_out, kSamplesPerCalibration);
    // 9 blocks at 6 cycles, 10 at 4.8: the faster group holds the figure,
    // and the two are far enough apart to count as two speeds.
    EXPECT_NEAR(figures.cycles, 4.8, 1e-9);
    EXPECT_NEAR(figures.slow_cycles, 6.0, 1e-9);
}

TEST(CycleMeter, CounterThatIsTheCoreClockNeverRunsTheChain) {
    g_ticks_per_iteration = 2.5;
    FakeChain chain{.ticks_per_link = 0.5};
    CycleMeter meter(FakeSettings({.invariant_tsc = false, .hypervisor = false}, &chain));
    EXPECT_EQ(meter.Source(), CycleSource::CoreClock);
    const KernelFigures figures = meter.Measure(FakeEntry(KernelFamily::Fpu));
    // 2.5 ticks an iteration, truncated to whole ticks by the fake.
    EXPECT_NEAR(figures.cycles, 2.5, 1e-4);
    EXPECT_DOUBLE_EQ(figures.ticks_per_iteration, figures.cycles);
    EXPECT_EQ(chain.calls, 0) << "some processors without an invariant counter add at two a cycle";
}

TEST(CycleMeter, QuickRunTakesAFixedNumberOfSamples) {
    g_ticks_per_iteration = 1.25;
    g_calls.clear();
    FakeChain chain{.ticks_per_link = 0.8};  // 1.25 cycles per tick
    CycleMeter meter(FakeSettings({.hypervisor = true}, &chain, /*quick=*/true));
    const KernelFigures figures = meter.Measure(FakeEntry());
    EXPECT_EQ(figures.samples, kQuickSamples);
    // 160 samples of 30,000 ticks: a fiftieth of a full run's iterations.
    EXPECT_LT(Sum(g_calls), static_cast<std::uint64_t>(kKernelIterations) / 40);
    EXPECT_EQ(figures.iterations, Sum(std::vector<std::uint64_t>(g_calls.end() - kQuickSamples, g_calls.end())));
    // 1.25 ticks an iteration, truncated to whole ticks by the fake.
    EXPECT_NEAR(figures.ticks_per_iteration, 1.25, 1e-4);
    EXPECT_NEAR(figures.cycles, 1.5625, 1e-4);
    EXPECT_EQ(SlotFigure(figures.ticks, figures.iterations), 1);
}

TEST(CycleMeter, FigureBelowWhatTheLoopCanTakeIsNeverGiven) {
    // 0.74 ticks an iteration where the core is the counter: PADDQ read
    // below one cycle, which a dependent chain cannot take.
    g_ticks_per_iteration = 0.74;
    FakeChain chain{};
    CycleMeter meter(FakeSettings({}, &chain, /*quick=*/true));
    const KernelFigures paddq = meter.Measure(FakeEntry(KernelFamily::Sse2, 1.0));
    EXPECT_FALSE(paddq.ran);
    EXPECT_EQ(paddq.cycles, 0.0);
    EXPECT_EQ(paddq.left_out, kQuickSamples);
    EXPECT_EQ(paddq.fault,
              "all 160 samples read less than the 1.00 cycles per iteration the loop takes at least: the measurement "
              "is at fault");
    EXPECT_TRUE(meter.Busy()) << "every sample was left out";
    // A loop whose iterations are independent may take less than a cycle.
    const KernelFigures throughput = meter.Measure(FakeEntry(KernelFamily::Sse, 0.5));
    EXPECT_TRUE(throughput.ran);
    EXPECT_NEAR(throughput.cycles, 0.74, 1e-4);
}

// The thread's cycle counter, as the system would answer it: the cycles
// the fake kernel counted, and times that advance by 1,000 a reading. From
// reading `from` on it fails in the way `fault` says.
enum class CounterFault { None, ReadFails, Multiplexed, GoesBackwards };
struct FakeCounter {
    CounterFault fault = CounterFault::None;
    int from = 0;
    int reads = 0;
    std::uint64_t time = 0;
    std::optional<CycleCounterReading> operator()() {
        const bool failing = fault != CounterFault::None && reads >= from;
        ++reads;
        time += 1'000;
        CycleCounterReading reading{g_counted_cycles, time, time};
        if (!failing) return reading;
        switch (fault) {
            case CounterFault::ReadFails:
                return std::nullopt;
            case CounterFault::Multiplexed:
                reading.running = time - 500 * static_cast<std::uint64_t>(reads - from);
                return reading;
            case CounterFault::GoesBackwards:
                reading.cycles -= 1'000'000;
                return reading;
            case CounterFault::None:
                break;
        }
        return reading;
    }
};

TEST(CycleMeter, CycleCounterThatFailsNeverGivesAFigure) {
    struct Case {
        const char* name;
        CounterFault fault;
        const char* failure;  // in CounterFailure, "" for none
    } cases[] = {
        {"works", CounterFault::None, ""},
        {"read fails", CounterFault::ReadFails, "The cycle counter could not be read during SseAddps"},
        {"multiplexed", CounterFault::Multiplexed, "The cycle counter was shared with other counters (multiplexed)"},
        {"goes backwards", CounterFault::GoesBackwards, "The cycle counter went backwards during SseAddps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ticks_per_iteration = 3;
        g_cycles_per_iteration = 6;
        g_counted_cycles = 10'000'000;
        // The chain agrees with the counter: 2 cycles per tick.
        FakeChain chain{.ticks_per_link = 0.5};
        // Fails in the middle of the first kernel's samples.
        FakeCounter counter{.fault = c.fault, .from = 150};
        CycleMeter::Settings settings = FakeSettings({.invariant_tsc = true}, &chain, /*quick=*/true);
        settings.use_cycle_counter = true;
        settings.cycle_counter = [&counter] { return counter(); };
        CycleMeter meter(std::move(settings));
        EXPECT_EQ(meter.Source(), CycleSource::CycleCounter);

        for (int kernel = 0; kernel < 2; ++kernel) {
            const KernelFigures figures = meter.Measure(FakeEntry());
            EXPECT_TRUE(figures.ran) << figures.fault;
            // The counter's 300 cycles a call and the 1,000 ticks are taken
            // off: 6 cycles from the counter and from the calibration alike.
            EXPECT_NEAR(figures.cycles, 6.0, 1e-9) << "kernel " << kernel;
            EXPECT_GE(figures.spread_low, 6.0 - 1e-9);
        }
        EXPECT_EQ(meter.CounterFailure().rfind(c.failure, 0), 0u) << meter.CounterFailure();
        if (c.fault == CounterFault::None) {
            EXPECT_EQ(chain.calls, 0);
            EXPECT_EQ(meter.LeftOut(), 0u);
        } else {
            EXPECT_GT(chain.calls, 0) << "falls back to the calibration";
            EXPECT_EQ(meter.LeftOut(), 1u) << "the sample around the failed reading";
            EXPECT_NE(meter.CounterFailure().find("calibrated against a chain of one-cycle ADDs"), std::string::npos);
        }
    }
}

TEST(CycleMeter, EntryWithoutKernelDidNotRun) {
    FakeChain chain{};
    CycleMeter meter(FakeSettings({.invariant_tsc = true}, &chain));
    KernelEntry empty = FakeEntry();
    empty.run = nullptr;
    EXPECT_FALSE(meter.Measure(empty).ran);
    EXPECT_EQ(chain.calls, 0);
}

// The x87 status word an FPU kernel starts with.
std::uint16_t g_status_at_entry = 0;
std::uint64_t StatusRecordingKernel(std::uint64_t /*iterations*/) {
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status));
    g_status_at_entry = status;
    return 1;
}

TEST(CycleMeter, X87KernelsStartWithTheExceptionFlagsClear) {
    // FSQRT of 2 is inexact: it sets the precision flag, which nothing clears.
    double value = 2.0;
    asm volatile("fldl %0\n\tfsqrt\n\tfstpl %0" : "+m"(value));
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status));
    ASSERT_NE(status & 0x20, 0) << "the precision flag should be set now";

    FakeChain chain{};
    CycleMeter meter(FakeSettings({.invariant_tsc = true}, &chain));
    KernelEntry fpu{KernelId::FpuFadd, KernelFamily::Fpu, "FpuFadd", "FADD", &StatusRecordingKernel};
    meter.Measure(fpu);
    EXPECT_EQ(g_status_at_entry & 0x3F, 0) << "FADD, FSUB and FMUL run at another speed with PE set";
}

// This machine's own chain and clocks: positive and sensible, however busy.
TEST(CycleMeter, RealChainGivesAPlausibleCoreClock) {
    const double mhz = MeasureCoreClockMhz(20);
    EXPECT_GT(mhz, 100.0);
    EXPECT_LT(mhz, 10'000.0);
}

}  // namespace
}  // namespace quintrel
