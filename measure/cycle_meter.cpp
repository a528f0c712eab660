#include "measure/cycle_meter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "measure/cpu.h"
#include "platform/clock.h"
#include "platform/cycle_counter.h"

namespace quintrel {
namespace {

// A chain of about a quarter of a million links, a tenth of a millisecond at
// 3 GHz, against a few dozen cycles for the two counter readings.
constexpr std::uint64_t kFullCalibrationRounds = 4'096;
constexpr std::uint64_t kQuickCalibrationRounds = 4'096;

// Full: kKernelIterations in this many rounds. Short rounds (a millisecond
// or two for most kernels) are seldom interrupted, even on a busy machine.
constexpr int kFullRounds = 50;
constexpr std::uint64_t kFullRoundIterations = kKernelIterations / kFullRounds;

// Quick: N and 2N iterations, the median of this many rounds.
constexpr std::uint64_t kQuickIterations = 200'000;
constexpr int kQuickRounds = 7;

constexpr std::int64_t kWarmUpNanoseconds = 100'000'000;

// Below this share of the wall time the thread was not on the processor.
constexpr double kBusyCpuShare = 0.9;
// Too short a stretch says nothing about that share.
constexpr std::int64_t kBusyMinimumNanoseconds = 50'000'000;
// Calibrations before and after a kernel further apart than this.
constexpr double kBusyCalibrationSpread = 0.10;

bool IsFpu(const KernelEntry& entry) { return entry.family == KernelFamily::Fpu; }

}  // namespace

std::string_view CycleSourceName(CycleSource source) {
    switch (source) {
        case CycleSource::CoreClock:
            return "core clock";
        case CycleSource::Calibrated:
            return "calibrated";
        case CycleSource::CycleCounter:
            return "cycle counter";
    }
    return {};
}

CycleSource ChooseCycleSource(const ClockFacts& facts, bool cycle_counter_available) {
    if (cycle_counter_available) {
        return CycleSource::CycleCounter;
    }
    if (facts.invariant_tsc || facts.hypervisor) {
        return CycleSource::Calibrated;
    }
    return CycleSource::CoreClock;
}

double CyclesPerTick(std::uint64_t links, std::uint64_t ticks) {
    if (ticks == 0) {
        return 0;
    }
    return static_cast<double>(links) / static_cast<double>(ticks);
}

double CalibratedCycles(std::uint64_t ticks, double before, double after) {
    return static_cast<double>(ticks) * (before + after) / 2;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) {
        return values[middle];
    }
    return (values[middle - 1] + values[middle]) / 2;
}

CycleMeter::CycleMeter(Settings settings) : settings_(std::move(settings)) {
    if (settings_.use_cycle_counter) {
        counter_ = ThreadCycleCounter::Open();
    }
    source_ = ChooseCycleSource(settings_.facts, counter_ != nullptr);
    calibration_rounds_ = settings_.quick ? kQuickCalibrationRounds : kFullCalibrationRounds;
    start_ticks_ = ReadTimeStampCounter();
    start_nanoseconds_ = QueryPerformanceCounter();
    last_ticks_ = start_ticks_;
    last_nanoseconds_ = start_nanoseconds_;
}

CycleMeter::~CycleMeter() = default;

void CycleMeter::WarmUp() {
    // A busy loop on the high-resolution counter: no calibration chain, which
    // must not run where the counter is the core clock.
    const std::int64_t end = QueryPerformanceCounter() + kWarmUpNanoseconds;
    while (QueryPerformanceCounter() < end) {
    }
}

double CycleMeter::Calibrate() {
    const std::uint64_t ticks = settings_.chain(calibration_rounds_);
    return CyclesPerTick(calibration_rounds_ * kCalibrationLinksPerRound, ticks);
}

std::uint64_t CycleMeter::Run(const KernelEntry& entry, std::uint64_t iterations, std::uint64_t* cycles) {
    if (IsFpu(entry)) {
        // FSQRT leaves the precision flag set, and the x87 add, subtract and
        // multiply loops run at another speed with it set.
        ClearFpuExceptionFlags();
    }
    if (counter_ == nullptr) {
        return entry.run(iterations);
    }
    const std::optional<std::uint64_t> before = counter_->Read();
    const std::uint64_t ticks = entry.run(iterations);
    const std::optional<std::uint64_t> after = counter_->Read();
    if (before && after && *after >= *before) {
        *cycles = *after - *before;
    } else {
        *cycles = 0;
    }
    return ticks;
}

KernelFigures CycleMeter::Measure(const KernelEntry& entry) {
    KernelFigures figures;
    if (entry.run == nullptr) {
        return figures;
    }
    const std::int64_t wall_start = QueryPerformanceCounter();
    const std::int64_t cpu_start = ThreadCpuNanoseconds();

    // Cycles for the ticks of one call, given the calibration around it.
    const auto cycles_of = [&](std::uint64_t ticks, std::uint64_t counted, double before, double after) {
        switch (source_) {
            case CycleSource::CoreClock:
                return static_cast<double>(ticks);
            case CycleSource::Calibrated:
                return CalibratedCycles(ticks, before, after);
            case CycleSource::CycleCounter:
                return static_cast<double>(counted);
        }
        return 0.0;
    };
    const bool calibrating = source_ == CycleSource::Calibrated;
    const auto note_spread = [&](double before, double after) {
        if (calibrating && before > 0 && after > 0 &&
            std::abs(after - before) > kBusyCalibrationSpread * std::min(before, after)) {
            calibrations_disagreed_ = true;
        }
    };

    if (!settings_.quick) {
        // kKernelIterations in rounds, each with its own calibration: a round
        // that another process interrupted stands out against the others
        // and the median leaves it out.
        std::vector<double> ticks_per_iteration;
        std::vector<double> cycles_per_iteration;
        std::uint64_t total_ticks = 0;
        for (int round = 0; round < kFullRounds; ++round) {
            const double before = calibrating ? Calibrate() : 0;
            std::uint64_t counted = 0;
            const std::uint64_t ticks = Run(entry, kFullRoundIterations, &counted);
            const double after = calibrating ? Calibrate() : 0;
            note_spread(before, after);
            const double cycles = cycles_of(ticks, counted, before, after);
            total_ticks += ticks;
            ticks_per_iteration.push_back(static_cast<double>(static_cast<std::int64_t>(ticks)) /
                                          kFullRoundIterations);
            cycles_per_iteration.push_back(cycles / kFullRoundIterations);
            kernel_ticks_ += static_cast<double>(ticks);
            kernel_cycles_ += cycles;
        }
        figures.iterations = kKernelIterations;
        figures.ticks = total_ticks;
        figures.ticks_per_iteration = Median(ticks_per_iteration);
        figures.cycles = Median(cycles_per_iteration);
    } else {
        std::vector<double> tick_differences;
        std::vector<double> cycle_differences;
        for (int round = 0; round < kQuickRounds; ++round) {
            const double before = calibrating ? Calibrate() : 0;
            std::uint64_t counted_n = 0;
            std::uint64_t counted_2n = 0;
            const std::uint64_t ticks_n = Run(entry, kQuickIterations, &counted_n);
            const std::uint64_t ticks_2n = Run(entry, 2 * kQuickIterations, &counted_2n);
            const double after = calibrating ? Calibrate() : 0;
            note_spread(before, after);
            const double ticks = static_cast<double>(static_cast<std::int64_t>(ticks_2n - ticks_n));
            const double cycles = cycles_of(ticks_2n, counted_2n, before, after) -
                                  cycles_of(ticks_n, counted_n, before, after);
            tick_differences.push_back(ticks);
            cycle_differences.push_back(cycles);
            kernel_ticks_ += static_cast<double>(ticks_n + ticks_2n);
            kernel_cycles_ += cycles_of(ticks_n, counted_n, before, after) +
                              cycles_of(ticks_2n, counted_2n, before, after);
        }
        const double ticks = std::max(0.0, Median(tick_differences));
        figures.iterations = kQuickIterations;
        figures.ticks = static_cast<std::uint64_t>(std::llround(ticks));
        figures.ticks_per_iteration = ticks / kQuickIterations;
        figures.cycles = std::max(0.0, Median(cycle_differences)) / kQuickIterations;
    }
    figures.ran = true;
    figures.cycles_min = figures.cycles;
    figures.cycles_max = figures.cycles;

    last_ticks_ = ReadTimeStampCounter();
    last_nanoseconds_ = QueryPerformanceCounter();
    kernel_wall_ += last_nanoseconds_ - wall_start;
    kernel_cpu_ += ThreadCpuNanoseconds() - cpu_start;
    return figures;
}

double MeasureCoreClockMhz(std::int32_t milliseconds) {
    constexpr std::int64_t kRampNanoseconds = 20'000'000;
    const std::int64_t ramp_end = QueryPerformanceCounter() + kRampNanoseconds;
    while (QueryPerformanceCounter() < ramp_end) {
        CalibrationChain(kQuickCalibrationRounds);
    }
    // Many short chains (a tenth of a millisecond each), each against the
    // counter: a chain during which another process took the processor
    // shows too few cycles per tick, and the median leaves it out. The
    // counter's rate comes from the whole window on the high-resolution
    // counter, which no such interruption disturbs.
    std::vector<double> cycles_per_tick;
    const std::int64_t start = QueryPerformanceCounter();
    const std::uint64_t start_ticks = ReadTimeStampCounter();
    const std::int64_t end = start + std::int64_t{milliseconds} * 1'000'000;
    std::int64_t now = start;
    do {
        const std::uint64_t ticks = CalibrationChain(kQuickCalibrationRounds);
        cycles_per_tick.push_back(CyclesPerTick(kQuickCalibrationRounds * kCalibrationLinksPerRound, ticks));
        now = QueryPerformanceCounter();
    } while (now < end);
    const std::uint64_t end_ticks = ReadTimeStampCounter();
    if (now <= start) {
        return 0;
    }
    const double tsc_mhz = static_cast<double>(end_ticks - start_ticks) * 1000.0 / static_cast<double>(now - start);
    return Median(std::move(cycles_per_tick)) * tsc_mhz;
}

double CycleMeter::TscMhz() const {
    const std::int64_t nanoseconds = last_nanoseconds_ - start_nanoseconds_;
    if (nanoseconds <= 0) {
        return 0;
    }
    return static_cast<double>(static_cast<std::int64_t>(last_ticks_ - start_ticks_)) * 1000.0 /
           static_cast<double>(nanoseconds);
}

double CycleMeter::CoreMhz() const {
    if (source_ == CycleSource::CoreClock || kernel_ticks_ <= 0) {
        return TscMhz();
    }
    return TscMhz() * kernel_cycles_ / kernel_ticks_;
}

bool CycleMeter::Busy() const {
    if (calibrations_disagreed_) {
        return true;
    }
    return kernel_wall_ >= kBusyMinimumNanoseconds &&
           static_cast<double>(kernel_cpu_) < kBusyCpuShare * static_cast<double>(kernel_wall_);
}

}  // namespace quintrel
