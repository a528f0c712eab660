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
// dependent chain of one-cycle ADDs right before and right after every kernel
// and converts the kernel's ticks with the cycles per tick the two chains
// show; a clock that drifts during the run is followed kernel by kernel.
// Where the operating system gives this thread a core-cycle counter, the
// meter reads it around each kernel instead.
//
// A full measurement runs each kernel for kKernelIterations iterations in 50
// rounds, each between its own calibrations, and takes the median round, so
// that a round another process interrupted does not count; the ticks of all
// rounds make the kernel's slot. A quick one runs it for N and for 2N
// iterations, several rounds, and takes the median of the differences: the
// fixed cost of a call cancels out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "measure/kernel_figures.h"
#include "measure/kernels.h"

namespace quintrel {

class ThreadCycleCounter;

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
    };

    explicit CycleMeter(Settings settings);
    ~CycleMeter();
    CycleMeter(const CycleMeter&) = delete;
    CycleMeter& operator=(const CycleMeter&) = delete;

    CycleSource Source() const { return source_; }

    // Keeps the core busy for a moment so that its clock has ramped up
    // before the first kernel.
    void WarmUp();

    // Runs one kernel (FNCLEX first for an x87 kernel, outside the timed
    // region) and returns its figures.
    KernelFigures Measure(const KernelEntry& entry);

    // The counter's rate across everything measured since construction, in
    // MHz (from the high-resolution counter); the core clock during the
    // kernels (the counter's rate where the counter is the core clock).
    double TscMhz() const;
    double CoreMhz() const;

    // Another process took the processor during the kernels: the thread got
    // less than 90 % of the time they took, or a calibration after a kernel
    // disagreed with the one before by more than 10 %.
    bool Busy() const;

private:
    double Calibrate();  // cycles per tick now
    std::uint64_t Run(const KernelEntry& entry, std::uint64_t iterations, std::uint64_t* cycles);

    Settings settings_;
    CycleSource source_;
    std::unique_ptr<ThreadCycleCounter> counter_;
    std::uint64_t calibration_rounds_;
    std::uint64_t start_ticks_;
    std::int64_t start_nanoseconds_;
    std::uint64_t last_ticks_ = 0;
    std::int64_t last_nanoseconds_ = 0;
    double kernel_ticks_ = 0;    // over every measured kernel call
    double kernel_cycles_ = 0;
    std::int64_t kernel_wall_ = 0;  // nanoseconds inside Measure
    std::int64_t kernel_cpu_ = 0;
    bool calibrations_disagreed_ = false;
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
