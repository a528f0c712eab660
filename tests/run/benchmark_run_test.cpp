/*
 * Drives RunBenchmark and RunBenchmarkHeadless with CPUID answered from recorded processor dumps
 * and each kernel replaced by a test::KernelRecorder entry. Priority changes and the tick-rate
 * measurement are written into the same EventLog that observes the run. The tests check which
 * kernel families each processor runs and in what order, the progress numbers, and the observer's
 * steps from real-time priority to idle, even when a kernel or the rows fail. They also cover how
 * cycles come from the counter, pinning to one logical processor, and the tables built from the
 * figures. Each test picks a processor with UseProcessor or UseRecording before Activate or the
 * run, and TearDown drops the source and clears the shared KernelResult slots.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "run/benchmark.h"
#include "run/headless.h"
#include "support/fixtures.h"
#include "support/kernel_recorder.h"

namespace quintrel {
namespace {

using K = KernelId;

// Every kernel in the order a processor with all four extensions runs them.
const std::vector<KernelId> kFullRunOrder{
    K::MmxPaddd,       K::MmxPsubusw,     K::MmxPmulhw,      K::MmxPaddw,       K::MmxPsubb,
    K::MmxPmullw,      K::FpuFadd,        K::FpuFsub,        K::FpuFmul,        K::FpuFsqrt,
    K::FpuFdiv,        K::ThreeDNowSqrt15, K::ThreeDNowSqrt24, K::ThreeDNowPfadd, K::ThreeDNowDiv14,
    K::ThreeDNowPfsub, K::ThreeDNowPfmul, K::SseAddps,       K::SseSubps,       K::SseMulps,
    K::SseDivps,       K::SseSqrtps,      K::SseAddss,       K::SseSubss,       K::SseMulss,
    K::SseDivss,       K::SseSqrtss,      K::Sse2MmxPaddq,   K::Sse2MmxPsubq,   K::Sse2MmxPmuludq,
    K::Sse2XmmPaddb,   K::Sse2XmmPaddq,   K::Sse2XmmPsubb,   K::Sse2XmmPsubq,   K::Sse2XmmPmulhuw,
    K::Sse2XmmPmuludq, K::Sse2Addpd,      K::Sse2Addsd,      K::Sse2Subpd,      K::Sse2Subsd,
    K::Sse2Mulpd,      K::Sse2Mulsd,      K::Sse2Divpd,      K::Sse2Divsd,      K::Sse2Sqrtpd,
    K::Sse2Sqrtsd,
};

// Filters kFullRunOrder down to the families the flags allow, keeping its order. Has is true for
// the FPU whatever the flags, since the 486 case with all four flags clear still runs its five FPU
// kernels.
std::vector<KernelId> RunOrderOf(const FamilyFlags& flags) {
    std::vector<KernelId> order;
    for (const KernelId id : kFullRunOrder) {
        if (flags.Has(FindKernel(id)->family)) {
            order.push_back(id);
        }
    }
    return order;
}

// Names a priority class for the event log. The trailing question mark covers a value outside the
// three cases.
std::string PriorityName(PriorityClass cls) {
    switch (cls) {
        case PriorityClass::RealTime:
            return "real-time";
        case PriorityClass::Idle:
            return "idle";
        case PriorityClass::Normal:
            return "normal";
    }
    return "?";
}

// Writes down every point of the run it hears of.
class EventLog final : public RunObserver {
public:
    void RunStarting() override { events.push_back("starting"); }
    void KernelsStarting(int /*kernels*/) override { events.push_back("kernels starting"); }
    // Keeps the kernel and its progress value apart from the event text, so tests can compare them
    // with the recorder's log and with Sequence.
    void KernelDone(const KernelEntry& kernel, std::int32_t ProgressValue) override {
        events.push_back("kernel");
        kernels.push_back(kernel.id);
        progress.push_back(ProgressValue);
    }
    void FirstFamilyDone() override { events.push_back("first family done"); }
    void KernelsDone() override { events.push_back("kernels done"); }
    // Keeps the rows themselves so they can be compared with LatencyRows and ThroughputRows of the
    // outcome's figures.
    void LatencyRowsReady(const RunOutcome& /*run*/, const std::vector<ChartRow>& rows) override {
        events.push_back("latency " + std::to_string(rows.size()));
        latency_rows = rows;
    }
    void ThroughputRowsReady(const RunOutcome& /*run*/, const std::vector<ChartRow>& rows) override {
        events.push_back("throughput " + std::to_string(rows.size()));
        throughput_rows = rows;
    }
    void RunEnded(bool completed) override { events.push_back(completed ? "ended" : "ended by error"); }

    // The events with each run of "kernel" entries shown once.
    std::vector<std::string> Outline() const {
        // Collapses each stretch of consecutive kernel events into one, so an outline does not
        // depend on how many kernels a processor runs.
        std::vector<std::string> outline;
        for (const std::string& event : events) {
            if (event != "kernel" || outline.empty() || outline.back() != "kernel") {
                outline.push_back(event);
            }
        }
        return outline;
    }

    std::vector<std::string> events;
    std::vector<KernelId> kernels;
    std::vector<std::int32_t> progress;
    std::vector<ChartRow> latency_rows;
    std::vector<ChartRow> throughput_rows;
};

// A recorded processor in force, its extended flags read as the main window's
// activation reads them, kernels replaced by recorders, priority changes and
// the tick-rate measurement logged.
class BenchmarkRunTest : public testing::Test {
protected:
    void UseProcessor(const std::string& dump) {
        UseRecording(test::LoadRecordedCpu(dump));
    }
    void UseRecording(RecordedCpuid recording) {
        // The source refers to the recording it was made from, so it is dropped before that
        // recording is replaced and only then made again over the new one. Because recording_ is
        // declared before source_, destruction also ends the source first.
        source_.reset();
        recording_ = std::make_unique<RecordedCpuid>(std::move(recording));
        source_ = std::make_unique<ScopedCpuidSource>(*recording_);
    }
    // Reads the extended feature flags as window activation does. Several tests below show that
    // the run does not depend on them.
    void Activate() { ReadExtendedFeatures(); }

    RunSettings Settings() {
        RunSettings settings;
        settings.kernels = KernelTable(table_);
        // Logs the request instead of changing the real scheduling, so the priority steps appear
        // in the event order. RealPriorityClassesEndAtIdle puts the real function back.
        settings.set_priority = [this](PriorityClass cls) { log_.events.push_back("priority " + PriorityName(cls)); };
        // A fixed 2,000,000,000 ticks a second makes tsc_mhz 2000 and the throughput rows
        // predictable. Its log entry shows where the measurement falls among the steps.
        settings.measure_tsc_per_second = [this] {
            log_.events.push_back("tsc");
            return std::int64_t{2'000'000'000};
        };
        settings.use_cycle_counter = false;
        settings.priority_raised = [] { return true; };
        return settings;
    }

    // KernelResult is global, so it is cleared after each test along with the CPUID source.
    void TearDown() override {
        source_.reset();
        KernelResult = KernelResultSlots{};
    }

    test::KernelRecorder recorder_;
    std::array<KernelEntry, kKernelSlotCount> table_ = test::KernelRecorder::Table();
    EventLog log_;
    std::unique_ptr<RecordedCpuid> recording_;
    std::unique_ptr<ScopedCpuidSource> source_;
};

// Returns every second number from first up to last. A last of the other parity is left out, and a
// first above last gives an empty list.
std::vector<std::int32_t> Sequence(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t n = first; n <= last; n += 2) {
        numbers.push_back(n);
    }
    return numbers;
}

// The kernel counts show the flags are ordered MMX, 3DNow!, SSE, SSE2: the P4 runs 46 less the six
// MMX kernels, which is 40. In every case extension_count is one more than the number of set
// flags, and progress_offset is twice it.
struct ProcessorCase {
    const char* dump;
    FamilyFlags flags;
    std::int32_t extension_count;
    std::int32_t progress_offset;
    std::size_t kernels;
    std::int32_t first_number;
    std::int32_t last_number;
};

TEST_F(BenchmarkRunTest, GatesFamiliesAndCountsAsTheDialogShows) {
    const ProcessorCase cases[] = {
        {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt", {1, 1, 1, 1}, 5, 10, 46, 12, 102},
        {"GenuineIntel0000F24_P4_Northwood_CPUID.txt", {1, 0, 1, 1}, 4, 8, 40, 10, 88},
        {"AuthenticAMD00006A0_K7_Barton_CPUID.txt", {1, 1, 1, 0}, 4, 8, 27, 10, 62},
        {"GenuineIntel0000480_486_CPUID.txt", {0, 0, 0, 0}, 1, 2, 5, 3, 11},
        {"AuthenticAMD0000580_K6_Chomper_CPUID.txt", {1, 1, 0, 0}, 3, 6, 17, 8, 40},
        {"GenuineIntel0000686_P3_Coppermine_CPUID.txt", {1, 0, 1, 0}, 3, 6, 21, 8, 48},
        {"GenuineIntel0000543_P55C_CPUID.txt", {1, 0, 0, 0}, 2, 4, 11, 6, 26},
    };
    for (const ProcessorCase& c : cases) {
        SCOPED_TRACE(c.dump);
        UseProcessor(c.dump);
        Activate();
        // The fixture is shared by all cases, so the recorder's log, the event log and the result
        // slots are reset before each run.
        recorder_.Clear();
        log_ = EventLog{};
        KernelResult = KernelResultSlots{};

        const RunOutcome outcome = RunBenchmark(Settings(), log_);

        EXPECT_EQ(outcome.state.Flags, c.flags);
        EXPECT_EQ(outcome.state.ExtensionCount, c.extension_count);
        EXPECT_EQ(outcome.state.ProgressOffset, c.progress_offset);
        // last_number is also where ProgressValue ends. For the K8, 46 kernels two apart starting
        // from 12 reach 12 + 2 × 45 = 102.
        EXPECT_EQ(outcome.state.ProgressValue, c.last_number);
        EXPECT_EQ(outcome.state.TscPerSecond, 2'000'000'000);
        EXPECT_EQ(recorder_.Log(), RunOrderOf(c.flags));
        EXPECT_EQ(recorder_.Log().size(), c.kernels);
        EXPECT_EQ(outcome.kernels_run, recorder_.Log());
        EXPECT_EQ(log_.kernels, recorder_.Log());
        EXPECT_EQ(log_.progress, Sequence(c.first_number, c.last_number));
        EXPECT_EQ(log_.latency_rows, LatencyRows(outcome.state.Figures));
        // ThroughputRows depends on the tick rate and the flags as well as on the figures.
        EXPECT_EQ(log_.throughput_rows, ThroughputRows(2'000'000'000, c.flags, outcome.state.Figures));
        // Each kernel that ran has its planned ticks per iteration (slot
        // index + 1) in the run's figures; the run writes no result slot.
        for (const KernelEntry& entry : kKernelTable) {
            const bool ran = std::find(outcome.kernels_run.begin(), outcome.kernels_run.end(), entry.id) !=
                             outcome.kernels_run.end();
            EXPECT_EQ(outcome.state.Figures[entry.id].ran, ran) << entry.name;
            const KernelFigures& figures = outcome.state.Figures[entry.id];
            EXPECT_EQ(SlotFigure(figures.ticks, figures.iterations),
                      ran ? static_cast<std::int32_t>(SlotIndex(entry.id)) + 1 : 0)
                << entry.name;
            EXPECT_EQ(KernelResult[entry.id], 0) << entry.name;
        }
    }
}

TEST_F(BenchmarkRunTest, ProcessorWithoutExtensionsCountsThreeToEleven) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    Activate();
    RunBenchmark(Settings(), log_);
    EXPECT_EQ(log_.progress, (std::vector<std::int32_t>{3, 5, 7, 9, 11}));
    EXPECT_EQ(recorder_.Log(), (std::vector<KernelId>{K::FpuFadd, K::FpuFsub, K::FpuFmul, K::FpuFsqrt, K::FpuFdiv}));
}

TEST_F(BenchmarkRunTest, StepsComeInOrderBetweenRealTimeAndIdle) {
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    Activate();
    RunBenchmark(Settings(), log_);
    EXPECT_EQ(log_.Outline(), (std::vector<std::string>{
                                  "starting", "priority real-time", "kernels starting", "kernel", "first family done",
                                  "kernel", "kernels done", "latency 105", "tsc", "throughput 47", "priority idle",
                                  "ended"}));
    // The MMX family is the first six kernels.
    ASSERT_GE(log_.events.size(), 10u);
    // Worked: starting, the priority step and kernels starting take entries 0 to 2, and the six
    // MMX kernels take 3 to 8, so the first family ends at entry 9.
    EXPECT_EQ(log_.events[9], "first family done");
}

TEST_F(BenchmarkRunTest, WithoutMmxTheFirstRepaintPointStillComesBeforeTheFpu) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    Activate();
    RunBenchmark(Settings(), log_);
    // No MMX kernels run, yet the first-family point still comes before any kernel. The throughput
    // rows drop to 5 from the K8's 47.
    EXPECT_EQ(log_.Outline(), (std::vector<std::string>{"starting", "priority real-time", "kernels starting",
                                                        // Only the FPU chart gets "Current" rows: 105 - 42.
                                                        "first family done", "kernel", "kernels done", "latency 63",
                                                        "tsc", "throughput 5", "priority idle", "ended"}));
}

TEST_F(BenchmarkRunTest, WithoutMmxCountingStartsFromTheExtensionCount) {
    // Leaf 1 with FPU and SSE but no MMX: ExtensionCount 2, the first FPU
    // kernel shows 4.
    RecordedCpuid recording;
    // Leaf 0 reports 1 as the highest standard leaf, and leaf 1's EDX holds only bits 0 and 25.
    recording.Set(0, 0, {1, 0x756E6547, 0x6C65746E, 0x49656E69});
    recording.Set(1, 0, {0x00000673, 0, 0, (1u << 25) | 1u});
    UseRecording(recording);
    Activate();
    const RunOutcome outcome = RunBenchmark(Settings(), log_);
    EXPECT_EQ(outcome.state.Flags, (FamilyFlags{0, 0, 1, 0}));
    // Fifteen kernels run, five FPU and ten SSE, counted from 4: 4 + 2 × 14 = 32.
    EXPECT_EQ(log_.progress, Sequence(4, 32));
    EXPECT_EQ(recorder_.Log(), RunOrderOf(outcome.state.Flags));
}

TEST_F(BenchmarkRunTest, ProcessorWithoutCpuidRunsTheFpuOnly) {
    RecordedCpuid recording;
    // CPUID reported as unavailable gives all flags clear and the same 3-to-11 count as the 486.
    recording.SetAvailable(false);
    UseRecording(recording);
    Activate();
    const RunOutcome outcome = RunBenchmark(Settings(), log_);
    EXPECT_EQ(outcome.state.Flags, (FamilyFlags{0, 0, 0, 0}));
    EXPECT_EQ(log_.progress, Sequence(3, 11));
}

TEST_F(BenchmarkRunTest, FlagsComeFromTheRunsOwnIdentification) {
    // The last activation saw a 486: its module values say no MMX, no SSE,
    // no 3DNow!. The run identifies the processor in force itself.
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    Activate();
    // Clears the module's feature value after activation, then switches to the K8 without
    // activating, so the module and the processor in force disagree.
    cls_id.FeatureEdx.Load(0);
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    const RunOutcome outcome = RunBenchmark(Settings(), log_);
    EXPECT_EQ(outcome.state.Flags, (FamilyFlags{1, 1, 1, 1}));
    EXPECT_EQ(outcome.processor.vendor, "AuthenticAMD");
    EXPECT_EQ(recorder_.Log().size(), 46u);
    EXPECT_EQ(log_.progress.back(), 102);

    // Settings may hand the run an identification of their own.
    recorder_.Clear();
    RunSettings settings = Settings();
    settings.identify = [] {
        Identification id = Identify(CurrentCpuidSource());
        // Clearing bit 31 of the extended EDX removes the 3DNow! family, leaving 46 - 6 = 40
        // kernels.
        id.features.extended_edx &= ~(1u << 31);  // no 3DNow!
        return id;
    };
    EXPECT_EQ(RunBenchmark(settings, log_).state.Flags, (FamilyFlags{1, 0, 1, 1}));
    EXPECT_EQ(recorder_.Log().size(), 40u);
}

TEST_F(BenchmarkRunTest, ASecondRunRepeatsEverything) {
    UseProcessor("AuthenticAMD00006A0_K7_Barton_CPUID.txt");
    Activate();
    const RunOutcome first = RunBenchmark(Settings(), log_);
    const std::vector<ChartRow> first_rows = log_.latency_rows;
    // Changes FDIV's recorded result between runs so the second run's rows differ from the
    // first's.
    recorder_.SetResult(K::FpuFdiv, 40);
    const RunOutcome second = RunBenchmark(Settings(), log_);
    // The recorder and event log are not reset between runs, so both runs' kernels and progress
    // values accumulate: 2 × 27 kernels and two 10-to-62 sequences.
    EXPECT_EQ(recorder_.Log().size(), 2 * 27u);
    EXPECT_EQ(second.kernels_run, first.kernels_run);
    EXPECT_EQ(log_.progress, [] {
        auto twice = Sequence(10, 62);
        const auto again = twice;
        twice.insert(twice.end(), again.begin(), again.end());
        return twice;
    }());
    EXPECT_EQ(second.state.ProgressValue, 62);
    EXPECT_EQ(log_.latency_rows[6 + 6 + 6 + 1].value, 40) << "FDIV of the second run";
    EXPECT_NE(first_rows, log_.latency_rows);
}

TEST_F(BenchmarkRunTest, AKernelFailureStillEndsAtIdleAndPassesTheErrorOn) {
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    Activate();
    // The hook runs inside each recorded kernel, so throwing at SseMulps aborts the run partway
    // through the SSE family.
    recorder_.SetHook([](KernelId id) {
        if (id == K::SseMulps) {
            throw std::runtime_error("SseMulps failed");
        }
    });
    try {
        RunBenchmark(Settings(), log_);
        FAIL() << "the run swallowed the error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "SseMulps failed");
    }
    EXPECT_EQ(recorder_.Log().back(), K::SseMulps) << "nothing runs after the failing kernel";
    // There is no kernels done, rows or tsc step: the idle step and the error end come straight
    // after the failing kernel.
    EXPECT_EQ(log_.Outline(), (std::vector<std::string>{"starting", "priority real-time", "kernels starting",
                                                        "kernel", "first family done", "kernel", "priority idle",
                                                        "ended by error"}));
}

TEST_F(BenchmarkRunTest, AFailureInTheRowsStillEndsAtIdle) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    Activate();
    RunSettings settings = Settings();
    // Fails after all kernels have run, while the rows are built, to show that the idle step still
    // comes before the error end.
    settings.measure_tsc_per_second = []() -> std::int64_t { throw std::runtime_error("no clock"); };
    EXPECT_THROW(RunBenchmark(settings, log_), std::runtime_error);
    EXPECT_EQ(log_.events.back(), "ended by error");
    EXPECT_EQ(log_.events[log_.events.size() - 2], "priority idle");
}

TEST_F(BenchmarkRunTest, RealPriorityClassesEndAtIdle) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    Activate();
    RunSettings settings = Settings();
    // Takes the default set_priority so the process's real scheduling changes. The result is
    // compared with what PlanPriorityClass says idle means, given the startup state and limits.
    settings.set_priority = RunSettings{}.set_priority;
    const SchedulingState idle = PlanPriorityClass(PriorityClass::Idle, StartupScheduling(), CurrentSchedulingLimits());
    RunBenchmark(settings, log_);
    const SchedulingState after = CurrentScheduling();
    // Restored before the check, so a failing expectation does not leave the rest of the suite at
    // idle.
    SetPriorityClass(PriorityClass::Normal);  // the rest of the suite runs as it started
    EXPECT_EQ(after, idle);
}

TEST_F(BenchmarkRunTest, HeadlessRunTakesTheFlagsFromItsIdentificationAndReportsEveryStep) {
    UseProcessor("AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt");
    // No activation has happened in a program without windows: the module
    // values say nothing of 3DNow!, and the run does not read them.
    cpuid = CpuidUnit{};
    // Both module units are reset to their defaults, as in a program that never activated a
    // window. The run must take its flags from its own identification.
    cls_id = ClsIdUnit{};
    std::vector<std::int32_t> numbers;
    std::vector<int> done;
    std::vector<KernelId> kernels;
    recorder_.SetResult(K::MmxPaddd, 3);
    RunSettings settings = Settings();
    settings.program = "quintrel-cli";
    settings.program_version = "0.17";
    settings.date = [] { return std::string("2026-12-12T20:15:03Z"); };
    // The callback gets one RunProgress per kernel, with the done count running from 1 to 46
    // alongside the progress value.
    const RunOutcome report = RunBenchmarkHeadless(settings, [&](const RunProgress& progress) {
        numbers.push_back(progress.ProgressValue);
        done.push_back(progress.kernels_done);
        kernels.push_back(progress.kernel.id);
        EXPECT_EQ(progress.kernels_total, 46);
    });
    EXPECT_EQ(numbers, Sequence(12, 102));
    EXPECT_EQ(done.front(), 1);
    EXPECT_EQ(done.back(), 46);
    EXPECT_EQ(kernels, kFullRunOrder);
    EXPECT_EQ(report.kernels_run, kFullRunOrder);
    EXPECT_EQ(report.state.Flags, (FamilyFlags{1, 1, 1, 1}));
    EXPECT_EQ(report.state.TscPerSecond, 2'000'000'000);
    EXPECT_EQ(log_.events.front(), "priority real-time");
    EXPECT_EQ(log_.events.back(), "priority idle");

    // The processor, who ran it and when, in the one value.
    EXPECT_EQ(report.processor.vendor, "AuthenticAMD");
    EXPECT_EQ(report.processor.leaf1_eax, 0xF4Au);
    EXPECT_EQ(report.program, "quintrel-cli");
    EXPECT_EQ(report.program_version, "0.17");
    EXPECT_EQ(report.date, "2026-12-12T20:15:03Z");
    // Family stays at the reset value, so the headless run wrote nothing into the module units.
    EXPECT_EQ(cls_id.Family, 0) << "the run leaves the page's module values alone";

    // The tables beside the rows the charts get.
    const KernelFiguresTable& figures = report.state.Figures;
    // With the core clock as the cycle source, MmxPaddd's recorded result of 3 becomes 3.0 cycles
    // directly, and the MMX latency row's current value is 3.
    EXPECT_EQ(figures.source, CycleSource::CoreClock) << "a K8 has no invariant counter";
    EXPECT_DOUBLE_EQ(figures[K::MmxPaddd].cycles, 3.0);
    EXPECT_DOUBLE_EQ(figures.tsc_mhz, 2000.0);
    const std::vector<LatencyTableResult> latency = LatencyTableResults(figures);
    ASSERT_EQ(latency.size(), 7u);
    EXPECT_EQ(latency[0].title, "MMX");
    EXPECT_EQ(latency[0].rows[4].label, "PADDD");
    EXPECT_EQ(latency[0].rows[4].current, 3);
    const std::vector<ThroughputTableResult> throughput =
        ThroughputTableResults(report.state.TscPerSecond, report.state.Flags, figures);
    ASSERT_EQ(throughput.size(), 7u);
    EXPECT_EQ(throughput[0].title, "MMX");
    EXPECT_EQ(throughput[0].rows[5].label, "PADDD");
    EXPECT_EQ(throughput[0].rows[5].value, 666);
    const auto& three_d_now = throughput[6];
    EXPECT_EQ(three_d_now.series, "3dnow_throughput.current");
    EXPECT_EQ(three_d_now.rows[2].label, "DIV 24bit");
    // kFullRunOrder has no kernel for DIV 24bit, so that row stays at 0 for both result and value.
    EXPECT_EQ(three_d_now.rows[2].result, 0);
    EXPECT_EQ(three_d_now.rows[2].value, 0);
    std::size_t rows = 0;
    for (const auto& table : throughput) {
        rows += table.rows.size();
    }
    // The per-table results divide up exactly the rows the charts get, with none left over.
    EXPECT_EQ(rows, ThroughputRows(report.state.TscPerSecond, report.state.Flags, figures).size());
}

TEST_F(BenchmarkRunTest, CycleSourceFollowsTheRecordedProcessorsCounter) {
    struct Case {
        const char* dump;
        bool hypervisor;
        CycleSource source;
    } cases[] = {
        {"GenuineIntel0000F24_P4_Northwood_CPUID.txt", false, CycleSource::CoreClock},  // no leaf 80000007h
        {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt", false, CycleSource::CoreClock},  // EDX bit 8 clear
        {"GenuineIntel00106A4_Bloomfield_CPUID.txt", false, CycleSource::Calibrated},   // invariant
        {"AuthenticAMD0A60F12_K19_Raphael_04_CPUID.txt", false, CycleSource::Calibrated},
        {"AuthenticAMD0000F4A_K8_Clawhammer_CPUID.txt", true, CycleSource::Calibrated},  // in a virtual machine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        RecordedCpuid recording = test::LoadRecordedCpu(c.dump);
        if (c.hypervisor) {
            CpuidRegisters leaf1 = recording.Query(1, 0);
            // Sets bit 31 of leaf 1 ECX, the hypervisor-present bit, so the same K8 dump counts as
            // running in a virtual machine.
            leaf1.ecx |= 0x80000000u;
            recording.Set(1, 0, leaf1);
        }
        UseRecording(std::move(recording));
        Activate();
        int chain_calls = 0;
        RunSettings settings = Settings();
        settings.calibration_chain = [&chain_calls](std::uint64_t rounds) {
            ++chain_calls;
            // Worked: with the counter at 2000 MHz, this gives core_mhz 4000 and FADD cycles twice
            // its ticks, as checked below.
            return rounds * 64 / 2;  // the core at twice the counter's rate
        };
        const RunOutcome outcome = RunBenchmark(settings, log_);
        EXPECT_EQ(outcome.state.Figures.source, c.source);
        const KernelFigures& fadd = outcome.state.Figures[K::FpuFadd];
        EXPECT_DOUBLE_EQ(fadd.ticks_per_iteration, SlotIndex(K::FpuFadd) + 1.0);
        if (c.source == CycleSource::Calibrated) {
            EXPECT_DOUBLE_EQ(fadd.cycles, 2 * fadd.ticks_per_iteration);
            EXPECT_NEAR(outcome.state.Figures.core_mhz, 4000.0, 1e-6);
            EXPECT_GT(chain_calls, static_cast<int>(outcome.kernels_run.size())) << "calibrations between samples";
        } else {
            EXPECT_DOUBLE_EQ(fadd.cycles, fadd.ticks_per_iteration);
            EXPECT_NEAR(outcome.state.Figures.core_mhz, 2000.0, 1e-6);
            // The core-clock source never calls the chain and takes core_mhz from the counter's
            // 2000.
            EXPECT_EQ(chain_calls, 0);
        }
        EXPECT_TRUE(outcome.state.Figures.priority_raised);
    }
}

TEST_F(BenchmarkRunTest, RunIsPinnedToOneProcessorAndNamesItsKindOfCore) {
    struct Case {
        const char* dump;
        const char* core_type;
    } cases[] = {
        {"GenuineIntel0090672_AlderLake_01_BC_AVX512_CPUID.txt", "performance"},  // 1Ah: 40h, Golden Cove
        {"GenuineIntel00806A1_Lakefield_CPUID.txt", "efficient"},                 // 1Ah: 20h, Tremont
        {"GenuineIntel00806C1_TigerLake_01_CPUID.txt", ""},  // one kind of core: leaf 7 EDX bit 15 clear
        {"GenuineIntel0000480_486_CPUID.txt", ""},           // no leaf 1Ah
    };
    // Saved to check that the run restores the thread's affinity after pinning.
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        UseProcessor(c.dump);
        Activate();
        // A value of -2 means the hook never ran. A value of -1 means a kernel ran while more than
        // one processor was allowed.
        int pinned_to = -2;
        recorder_.SetHook([&pinned_to](KernelId) {
            cpu_set_t now;
            CPU_ZERO(&now);
            sched_getaffinity(0, sizeof now, &now);
            pinned_to = CPU_COUNT(&now) == 1 ? sched_getcpu() : -1;
        });
        RunSettings settings = Settings();
        settings.quick = true;
        const RunOutcome outcome = RunBenchmark(settings, log_);
        EXPECT_EQ(outcome.state.Figures.core_type, c.core_type);
        EXPECT_GE(outcome.state.Figures.logical_processor, 0);
        EXPECT_EQ(pinned_to, outcome.state.Figures.logical_processor) << "the kernels ran on that processor alone";
        cpu_set_t after;
        CPU_ZERO(&after);
        ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
        EXPECT_TRUE(CPU_EQUAL(&before, &after)) << "the run puts the thread's processors back";
    }
    // 40h in the top byte names a performance core even with low bits set, 20h names an efficient
    // one, and 10h names none.
    EXPECT_EQ(CoreTypeName(0x40000001), "performance");
    EXPECT_EQ(CoreTypeName(0x20000000), "efficient");
    EXPECT_EQ(CoreTypeName(0x10000000), "");
}

TEST_F(BenchmarkRunTest, KernelWithoutAFigureIsNamedWithTheReason) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    Activate();
    // FSQRT's recorder takes no time at all: less than its loop can take.
    recorder_.SetResult(K::FpuFsqrt, 0);
    const RunOutcome outcome = RunBenchmark(Settings(), log_);
    const KernelFiguresTable& figures = outcome.state.Figures;
    // A zero result leaves FSQRT without a figure while the next kernel still runs, and the single
    // warning names it along with its reason.
    EXPECT_FALSE(figures[K::FpuFsqrt].ran);
    EXPECT_EQ(KernelResult[K::FpuFsqrt], 0);
    EXPECT_TRUE(figures[K::FpuFdiv].ran);
    const std::vector<std::string> warnings = MeasurementWarnings(figures);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("FpuFsqrt has no figure: all ")) << warnings[0];
    EXPECT_NE(warnings[0].find("the loop takes at least: the measurement is at fault."), std::string::npos)
        << warnings[0];
    // A kernel without a figure does not count as a counter failure.
    EXPECT_EQ(figures.counter_failure, "");
}

TEST_F(BenchmarkRunTest, HeadlessRunPassesAKernelErrorOnAtIdle) {
    UseProcessor("GenuineIntel0000480_486_CPUID.txt");
    recorder_.SetHook([](KernelId id) {
        if (id == K::FpuFsqrt) {
            throw std::runtime_error("FpuFsqrt failed");
        }
    });
    // No Activate and no progress callback: this overload still passes the kernel error on, after
    // the idle step that Settings logs.
    EXPECT_THROW(RunBenchmarkHeadless(Settings()), std::runtime_error);
    EXPECT_EQ(log_.events.back(), "priority idle");
}

}  // namespace
}  // namespace quintrel
