// Core cycles from the kernels' counter ticks.
//
//   CycleMeter meter(CycleMeter::Settings{.facts = facts});
//   meter.WarmUp();
//   for (...) figures[entry.id] = meter.Measure(entry);
//   meter.CoreMhz(), meter.TscMhz(), meter.Busy()
//
// The time-stamp counter advances once per core clock only on processors
// without an invariant counter, outside a virtual machine. Elsewhere it runs
// at a fixed rate while the core runs faster or slower, so the meter times a
// dependent chain of one-cycle ADDs between every few samples and converts
// the samples' ticks with the cycles per tick the chains on either side
// show; a clock that drifts during the run is followed block by block.
// Where the operating system gives this thread a core-cycle counter, the
// meter reads it around each sample instead, and falls back to the chain
// (or to the ticks, where they are cycles) from the first reading it cannot
// trust.
//
// A kernel is measured in samples: one call each, sized from a short first
// call to take about kSampleMicroseconds, so that most samples see no
// interruption; every call loads the kernel's operands afresh. The fixed
// cost of a call (the counter readings, the operand loads) is measured with
// short calls of m and 2m iterations and taken off every sample. A full
// measurement runs the kernel's kKernelIterations iterations as many
// samples; a quick one takes kQuickSamples samples. AnalyseSamples
// (measure/samples.h) leaves out the disturbed ones and gives the figure,
// its spread and any second speed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "measure/kernel_figures.h"
#include "measure/kernels.h"
#include "measure/samples.h"
#include "platform/clock.h"
#include "platform/cycle_counter.h"

namespace quintrel {

// A sample lasts about this long.
inline constexpr std::int64_t kSampleMicroseconds = 50;
// Samples of a quick measurement.
inline constexpr std::uint64_t kQuickSamples = 160;
// Samples between two calibrations.
inline constexpr std::size_t kSamplesPerCalibration = 8;
// Calibrations on either side of a block, or a block's and the kernel's,
// further apart than this leave the block's samples out.
inline constexpr double kCalibrationAgreement = 0.03;

// What the processor says about its counter (CPUID).
struct ClockFacts {
    bool invariant_tsc = false;  // 80000007h EDX bit 8
    bool hypervisor = false;     // 1 ECX bit 31: the counter is never the core clock there
};

// The source of the cycle figures: a cycle counter where there is one;
// otherwise the counter is the core clock unless it is invariant or runs
// under a hypervisor, where the calibration converts it.
CycleSource ChooseCycleSource(const ClockFacts& facts, bool cycle_counter_available);

// Core cycles per counter tick from a chain of `links` one-cycle ADDs that
// took `ticks`; 0 when no tick passed.
double CyclesPerTick(std::uint64_t links, std::uint64_t ticks);

// Core cycles for `ticks` when the calibrations right before and right after
// showed these cycles per tick: the mean of the two, so that a clock that
// changed during the kernel counts half and half.
double CalibratedCycles(std::uint64_t ticks, double before, double after);

// The links of quintrel_CalibrationChain per round.
inline constexpr std::uint64_t kCalibrationLinksPerRound = 64;

// Ticks across `rounds` rounds of the calibration chain.
std::uint64_t CalibrationChain(std::uint64_t rounds) __asm__("quintrel_CalibrationChain");

// The time-stamp counter read between two LFENCEs (for measurements that
// time a whole call from outside).
std::uint64_t ReadTimeStampCounterFenced() __asm__("quintrel_ReadTimeStampCounterFenced");

// FNCLEX: clears the x87 exception flags.
void ClearFpuExceptionFlags() __asm__("quintrel_ClearFpuExceptionFlags");

class CycleMeter {
public:
    struct Settings {
        ClockFacts facts;
        bool quick = false;
        // Ask the operating system for a cycle counter (tests turn it off).
        bool use_cycle_counter = true;
        // Ticks across rounds of the one-cycle chain; tests give a fake one.
        std::function<std::uint64_t(std::uint64_t rounds)> chain = CalibrationChain;
        // Reads this thread's cycle counter; empty: the system's
        // (ThreadCycleCounter), where use_cycle_counter. Tests give a fake.
        std::function<std::optional<CycleCounterReading>()> cycle_counter;
        // Counter ticks a sample should last; 0: kSampleMicroseconds at the
        // counter's rate.
        std::uint64_t sample_ticks = 0;
        // The figure of a kernel's kept samples.
        FigureStatistic statistic = FigureStatistic::Median;
        // Nanoseconds of processor time this thread has used (set against
        // the wall time for Busy); tests give a fake one.
        std::function<std::int64_t()> thread_time = ThreadCpuNanoseconds;
        // Hears every measured kernel's samples, in the order taken.
        std::function<void(const KernelEntry&, std::span<const Sample>)> samples_taken;
    };

    explicit CycleMeter(Settings settings);
    ~CycleMeter();
    CycleMeter(const CycleMeter&) = delete;
    CycleMeter& operator=(const CycleMeter&) = delete;

    // The source the run started with. Kernels measured after the cycle
    // counter failed take theirs from FallbackSource().
    CycleSource Source() const { return source_; }
    CycleSource FallbackSource() const;

    // Keeps the core busy for a moment so that its clock has ramped up
    // before the first kernel.
    void WarmUp();

    // Measures one kernel in samples (FNCLEX before every call of an x87
    // kernel, outside the timed region) and returns its figures: the figure
    // of its undisturbed samples, never one below entry.floor_cycles; a
    // kernel with no usable sample has none (ran false, fault says why).
    // Any KernelFunction will do: it runs its loop the given number of
    // times and returns the counter ticks across it.
    KernelFigures Measure(const KernelEntry& entry);

    // The counter's rate across everything measured since construction, in
    // MHz (from the high-resolution counter); the core clock during the
    // kernels (the counter's rate where the counter is the core clock).
    double TscMhz() const;
    double CoreMhz() const;

    // The machine was busy during the kernels (BusyRun): more than a tenth
    // of the samples were left out, or the thread got less than 90 % of the
    // time they took.
    bool Busy() const;
    std::uint64_t Samples() const { return samples_; }
    std::uint64_t LeftOut() const { return left_out_; }

    // What went wrong with the cycle counter, in which kernel, and what the
    // figures came from after that; "" when nothing did.
    const std::string& CounterFailure() const { return counter_failure_; }

private:
    struct Call {
        std::uint64_t ticks = 0;
        std::uint64_t cycles = 0;  // from the cycle counter, where it is in use
        bool counted = false;      // the counter was read soundly around the call
    };
    double Calibrate();  // cycles per tick now
    Call RunOnce(const KernelEntry& entry, std::uint64_t iterations);
    void CounterFailed(const KernelEntry& entry, const std::string& what);
    std::uint64_t SampleTicks();
    std::uint64_t SampleIterations(const KernelEntry& entry);

    Settings settings_;
    CycleSource source_;
    CycleSource active_source_;  // the source of the samples taken now
    std::unique_ptr<ThreadCycleCounter> counter_;
    std::function<std::optional<CycleCounterReading>()> read_counter_;
    std::string counter_failure_;
    std::uint64_t last_counted_ = 0;  // the cycle counter's latest reading
    std::uint64_t start_ticks_;
    std::int64_t start_nanoseconds_;
    std::uint64_t last_ticks_ = 0;
    std::int64_t last_nanoseconds_ = 0;
    double ticks_per_microsecond_ = 0;  // from the warm-up; 0 until known
    double kernel_ticks_ = 0;    // over every sound sample
    double kernel_cycles_ = 0;
    std::int64_t kernel_wall_ = 0;  // nanoseconds inside Measure
    std::int64_t kernel_cpu_ = 0;
    std::uint64_t samples_ = 0;
    std::uint64_t left_out_ = 0;
};

// The core clock in MHz, from the calibration chain run against the
// high-resolution counter for about `milliseconds` (after a short warm-up).
// Only for processors whose counter is not the core clock. 0 when no time
// passed.
double MeasureCoreClockMhz(std::int32_t milliseconds);

// The median of an odd or even number of values (the mean of the middle two);
// 0 for none.
double Median(std::vector<double> values);

}  // namespace quintrel
