// The cycle meter: which source it takes, how it turns ticks into cycles with
// the calibrations around a kernel, and the full and quick measurements, with
// a fake calibration chain and fake kernels whose ticks are known.
#include <gtest/gtest.h>

#include <cstdint>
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
// per iteration, and remembers the iterations it was given.
double g_ticks_per_iteration = 3;
std::vector<std::uint64_t> g_calls;
std::uint64_t FakeKernel(std::uint64_t iterations) {
    g_calls.push_back(iterations);
    return 1000 + static_cast<std::uint64_t>(g_ticks_per_iteration * static_cast<double>(iterations));
}

KernelEntry FakeEntry(KernelFamily family = KernelFamily::Sse) {
    return KernelEntry{KernelId::SseAddps, family, "SseAddps", "ADDPS", &FakeKernel};
}

// A chain whose ticks per link are `ticks_per_link`, or `after_ticks_per_link`
// (where set) for the calibrations after a kernel (odd calls) from call
// `change_at` on.
struct FakeChain {
    double ticks_per_link = 1.0;
    double after_ticks_per_link = 0;
    int change_at = 0;
    int calls = 0;
    std::uint64_t operator()(std::uint64_t rounds) {
        const bool after_kernel = calls % 2 == 1;
        const double per_link =
            after_ticks_per_link > 0 && after_kernel && calls >= change_at ? after_ticks_per_link : ticks_per_link;
        ++calls;
        return static_cast<std::uint64_t>(per_link * static_cast<double>(rounds * kCalibrationLinksPerRound));
    }
};

CycleMeter::Settings FakeSettings(ClockFacts facts, FakeChain* chain, bool quick = false) {
    CycleMeter::Settings settings;
    settings.facts = facts;
    settings.quick = quick;
    settings.use_cycle_counter = false;
    settings.chain = [chain](std::uint64_t rounds) { return (*chain)(rounds); };
    return settings;
}

TEST(CycleMeter, FullRunConvertsEachKernelWithTheCalibrationsAroundIt) {
    g_ticks_per_iteration = 3;
    g_calls.clear();
    // Around the first kernel's rounds: 0.5 ticks per link (2 cycles per
    // tick); around the second kernel's the clock drops during each round:
    // 0.5 before, 1.0 after (2 and 1 cycles per tick).
    FakeChain chain{.ticks_per_link = 0.5, .after_ticks_per_link = 1.0, .change_at = 100};
    CycleMeter meter(FakeSettings({.invariant_tsc = true}, &chain));
    EXPECT_EQ(meter.Source(), CycleSource::Calibrated);

    const KernelFigures first = meter.Measure(FakeEntry());
    EXPECT_TRUE(first.ran);
    EXPECT_EQ(first.iterations, static_cast<std::uint64_t>(kKernelIterations));
    EXPECT_EQ(first.ticks, 50 * 1000 + 3 * static_cast<std::uint64_t>(kKernelIterations));
    EXPECT_EQ(SlotFigure(first.ticks, first.iterations), 3);
    // The 1,000 ticks of a call of 2 * 10^6 iterations: half a thousandth of a tick each.
    EXPECT_NEAR(first.ticks_per_iteration, 3.0, 1e-3);
    EXPECT_NEAR(first.cycles, 6.0, 2e-3);
    EXPECT_FALSE(meter.Busy());

    const KernelFigures second = meter.Measure(FakeEntry());
    EXPECT_NEAR(second.cycles, 4.5, 1e-3);  // 3 ticks at (2 + 1) / 2
    EXPECT_EQ(chain.calls, 200) << "a calibration before and after each of 50 rounds";
    EXPECT_EQ(g_calls, std::vector<std::uint64_t>(100, kKernelIterations / 50));
    EXPECT_TRUE(meter.Busy()) << "the calibrations around the second kernel differ by half";
}

TEST(CycleMeter, CounterThatIsTheCoreClockNeverRunsTheChain) {
    g_ticks_per_iteration = 2.5;
    FakeChain chain{.ticks_per_link = 0.5};
    CycleMeter meter(FakeSettings({.invariant_tsc = false, .hypervisor = false}, &chain));
    EXPECT_EQ(meter.Source(), CycleSource::CoreClock);
    const KernelFigures figures = meter.Measure(FakeEntry(KernelFamily::Fpu));
    EXPECT_NEAR(figures.cycles, 2.5, 1e-3);
    EXPECT_NEAR(figures.ticks_per_iteration, 2.5, 1e-3);
    EXPECT_EQ(chain.calls, 0) << "some processors without an invariant counter add at two a cycle";
}

TEST(CycleMeter, QuickRunDifferencesAwayTheFixedCostOfACall) {
    g_ticks_per_iteration = 1.25;
    g_calls.clear();
    FakeChain chain{.ticks_per_link = 0.8};  // 1.25 cycles per tick
    CycleMeter meter(FakeSettings({.hypervisor = true}, &chain, /*quick=*/true));
    const KernelFigures figures = meter.Measure(FakeEntry());
    ASSERT_FALSE(g_calls.empty());
    const std::uint64_t n = g_calls.front();
    EXPECT_LT(n, static_cast<std::uint64_t>(kKernelIterations));
    for (std::size_t i = 0; i < g_calls.size(); ++i) {
        EXPECT_EQ(g_calls[i], i % 2 == 0 ? n : 2 * n) << "call " << i;
    }
    EXPECT_EQ(figures.iterations, n);
    // The 1,000 ticks of every call cancel: exactly 1.25 ticks, 1.5625 cycles.
    EXPECT_NEAR(figures.ticks_per_iteration, 1.25, 1e-9);
    EXPECT_NEAR(figures.cycles, 1.5625, 1e-5);
    EXPECT_EQ(SlotFigure(figures.ticks, figures.iterations), 1);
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
