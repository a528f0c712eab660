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

// A chain of 32,768 links, about ten microseconds at 3 GHz, against a few
// dozen cycles for the two counter readings.
constexpr std::uint64_t kCalibrationRounds = 512;
// MeasureCoreClockMhz's chains.
constexpr std::uint64_t kQuickCalibrationRounds = 4'096;

// The first calls of a kernel, which size its samples.
constexpr std::uint64_t kProbeIterations = 1'000;
constexpr int kProbeCalls = 3;
// Pairs of short calls (m and 2m iterations) that measure the fixed cost of
// a call, m a thirty-second of a sample.
constexpr int kFixedCostPairs = 11;
constexpr std::uint64_t kFixedCostDivisor = 32;
// A sample runs at least this many iterations, at most what a kernel takes.
constexpr std::uint64_t kMinSampleIterations = 64;
constexpr std::uint64_t kMaxSampleIterations = 0x7FFF'FFFF;

constexpr std::int64_t kWarmUpNanoseconds = 100'000'000;

// A block's calibration is judged against those of this many blocks on
// either side.
constexpr std::size_t kCalibrationNeighbours = 4;

bool IsFpu(const KernelEntry& entry) { return entry.family == KernelFamily::Fpu; }

// The counter's rate in ticks per microsecond, over a short busy stretch.
double MeasureTicksPerMicrosecond(std::int64_t nanoseconds) {
    const std::int64_t start = QueryPerformanceCounter();
    const std::uint64_t start_ticks = ReadTimeStampCounter();
    std::int64_t now = start;
    while (now < start + nanoseconds) now = QueryPerformanceCounter();
    const std::uint64_t ticks = ReadTimeStampCounter() - start_ticks;
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(now - start);
}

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
        if (settings_.cycle_counter) {
            read_counter_ = settings_.cycle_counter;
        } else if ((counter_ = ThreadCycleCounter::Open()) != nullptr) {
            read_counter_ = [counter = counter_.get()] { return counter->Read(); };
        }
    }
    source_ = ChooseCycleSource(settings_.facts, static_cast<bool>(read_counter_));
    active_source_ = source_;
    start_ticks_ = ReadTimeStampCounter();
    start_nanoseconds_ = QueryPerformanceCounter();
    last_ticks_ = start_ticks_;
    last_nanoseconds_ = start_nanoseconds_;
}

CycleMeter::~CycleMeter() = default;

CycleSource CycleMeter::FallbackSource() const { return ChooseCycleSource(settings_.facts, false); }

void CycleMeter::WarmUp() {
    // A busy loop on the high-resolution counter: no calibration chain, which
    // must not run where the counter is the core clock. It also gives the
    // counter's rate, which sizes the samples.
    ticks_per_microsecond_ = MeasureTicksPerMicrosecond(kWarmUpNanoseconds);
}

double CycleMeter::Calibrate() {
    const std::uint64_t ticks = settings_.chain(kCalibrationRounds);
    return CyclesPerTick(kCalibrationRounds * kCalibrationLinksPerRound, ticks);
}

void CycleMeter::CounterFailed(const KernelEntry& entry, const std::string& what) {
    active_source_ = FallbackSource();
    read_counter_ = nullptr;
    counter_failure_ = "The cycle counter " + what + " during " + std::string(entry.name) +
                       "; from there on the figures are " +
                       (active_source_ == CycleSource::Calibrated
                            ? "calibrated against a chain of one-cycle ADDs."
                            : "counter ticks, which are core cycles on this processor.");
}

CycleMeter::Call CycleMeter::RunOnce(const KernelEntry& entry, std::uint64_t iterations) {
    if (IsFpu(entry)) {
        // FSQRT leaves the precision flag set, and the x87 add, subtract and
        // multiply loops run at another speed with it set.
        ClearFpuExceptionFlags();
    }
    Call call;
    if (active_source_ != CycleSource::CycleCounter) {
        call.ticks = entry.run(iterations);
        return call;
    }
    const std::optional<CycleCounterReading> before = read_counter_();
    call.ticks = entry.run(iterations);
    const std::optional<CycleCounterReading> after = read_counter_();
    // Sound only when both readings came, the count did not go back, and
    // the counter counted all the time it was enabled between them.
    if (!before || !after) {
        CounterFailed(entry, "could not be read");
    } else if (before->cycles < last_counted_ || after->cycles < before->cycles) {
        CounterFailed(entry, "went backwards");
    } else if (after->enabled < before->enabled || after->running < before->running ||
               after->running - before->running < after->enabled - before->enabled) {
        CounterFailed(entry, "was shared with other counters (multiplexed)");
    } else {
        call.cycles = after->cycles - before->cycles;
        call.counted = true;
        last_counted_ = after->cycles;
    }
    return call;
}

std::uint64_t CycleMeter::SampleTicks() {
    if (settings_.sample_ticks > 0) {
        return settings_.sample_ticks;
    }
    if (ticks_per_microsecond_ <= 0) {
        ticks_per_microsecond_ = MeasureTicksPerMicrosecond(2'000'000);
    }
    return static_cast<std::uint64_t>(std::max(1.0, ticks_per_microsecond_ * kSampleMicroseconds));
}

std::uint64_t CycleMeter::SampleIterations(const KernelEntry& entry) {
    std::uint64_t fastest = UINT64_MAX;
    for (int call = 0; call < kProbeCalls; ++call) {
        fastest = std::min(fastest, RunOnce(entry, kProbeIterations).ticks);
    }
    const double per_iteration = std::max(1e-3, static_cast<double>(static_cast<std::int64_t>(fastest)) /
                                                    static_cast<double>(kProbeIterations));
    const double iterations = static_cast<double>(SampleTicks()) / per_iteration;
    return static_cast<std::uint64_t>(std::clamp(iterations, static_cast<double>(kMinSampleIterations),
                                                 static_cast<double>(kMaxSampleIterations)));
}

KernelFigures CycleMeter::Measure(const KernelEntry& entry) {
    KernelFigures figures;
    if (entry.run == nullptr) {
        return figures;
    }
    const std::int64_t wall_start = QueryPerformanceCounter();
    const std::int64_t cpu_start = settings_.thread_time();

    const std::uint64_t sample_iterations = SampleIterations(entry);

    // The fixed cost of a call: for calls of m and 2m iterations that cost
    // c + m t and c + 2m t, c is twice the first less the second. The median
    // of several pairs; never below 0.
    double fixed_ticks = 0;
    double fixed_cycles = 0;
    {
        const std::uint64_t m = std::max<std::uint64_t>(1, sample_iterations / kFixedCostDivisor);
        std::vector<double> ticks;
        std::vector<double> cycles;
        for (int pair = 0; pair < kFixedCostPairs; ++pair) {
            const Call one = RunOnce(entry, m);
            const Call two = RunOnce(entry, 2 * m);
            ticks.push_back(2 * static_cast<double>(one.ticks) - static_cast<double>(two.ticks));
            if (one.counted && two.counted) {
                cycles.push_back(2 * static_cast<double>(one.cycles) - static_cast<double>(two.cycles));
            }
        }
        fixed_ticks = std::max(0.0, Median(ticks));
        fixed_cycles = std::max(0.0, Median(cycles));
    }

    // The samples: the full kKernelIterations spread evenly over samples of
    // about sample_iterations, or kQuickSamples of sample_iterations.
    const std::uint64_t count =
        settings_.quick ? kQuickSamples
                        : std::max<std::uint64_t>(1, (static_cast<std::uint64_t>(kKernelIterations) +
                                                      sample_iterations / 2) /
                                                         sample_iterations);
    const std::uint64_t base = settings_.quick ? sample_iterations : kKernelIterations / count;
    const std::uint64_t extra = settings_.quick ? 0 : kKernelIterations % count;

    std::vector<Sample> samples(count);
    std::vector<std::uint64_t> iterations(count);
    // Per sample the block it belongs to (-1: none); per block its
    // calibrations before and after.
    std::vector<int> block_of(count, -1);
    std::vector<std::pair<double, double>> blocks;
    double next_before = 0;  // the calibration after the last block, where one is
    bool have_before = false;

    std::uint64_t i = 0;
    while (i < count) {
        const bool calibrating = active_source_ == CycleSource::Calibrated;
        double before = 0;
        if (calibrating) {
            before = have_before ? next_before : Calibrate();
        }
        const std::uint64_t block_start = i;
        for (; i < count && i - block_start < kSamplesPerCalibration; ++i) {
            iterations[i] = base + (i < extra ? 1 : 0);
            const CycleSource source = active_source_;
            const Call call = RunOnce(entry, iterations[i]);
            const double net_ticks =
                std::max(0.0, static_cast<double>(static_cast<std::int64_t>(call.ticks)) - fixed_ticks);
            Sample& sample = samples[i];
            sample.ticks = net_ticks / static_cast<double>(iterations[i]);
            switch (source) {
                case CycleSource::CoreClock:
                    sample.cycles = sample.ticks;
                    break;
                case CycleSource::CycleCounter:
                    sample.sound = call.counted;
                    sample.cycles = call.counted ? std::max(0.0, static_cast<double>(call.cycles) - fixed_cycles) /
                                                       static_cast<double>(iterations[i])
                                                 : 0;
                    break;
                case CycleSource::Calibrated:
                    block_of[i] = static_cast<int>(blocks.size());
                    break;
            }
            if (active_source_ != source) {
                // The counter failed in this sample: a new block begins with
                // calibrations of its own.
                ++i;
                break;
            }
        }
        if (calibrating) {
            const double after = Calibrate();
            blocks.emplace_back(before, after);
            next_before = after;
            have_before = true;
        } else {
            have_before = false;
        }
    }

    // Calibrated samples: converted with the mean of the calibrations on
    // either side; left out where those two disagree, or where their mean
    // is far from that of the blocks around it (a thread that lost the core
    // for part of a chain shows too few cycles per tick). The neighbourhood
    // follows a clock that drifts slowly during the kernel.
    if (!blocks.empty()) {
        std::vector<double> means;
        for (const auto& [before, after] : blocks) means.push_back((before + after) / 2);
        std::vector<bool> agree(blocks.size());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const std::size_t from = b >= kCalibrationNeighbours ? b - kCalibrationNeighbours : 0;
            const std::size_t to = std::min(blocks.size(), b + kCalibrationNeighbours + 1);
            const double usual = Median(std::vector<double>(means.begin() + static_cast<std::ptrdiff_t>(from),
                                                            means.begin() + static_cast<std::ptrdiff_t>(to)));
            const auto& [before, after] = blocks[b];
            agree[b] = before > 0 && after > 0 &&
                       std::abs(after - before) <= kCalibrationAgreement * std::min(before, after) &&
                       std::abs(means[b] - usual) <= kCalibrationAgreement * usual;
        }
        for (std::uint64_t k = 0; k < count; ++k) {
            if (block_of[k] < 0) continue;
            const auto b = static_cast<std::size_t>(block_of[k]);
            samples[k].cycles = samples[k].ticks * means[b];
            samples[k].sound = agree[b];
        }
    }

    std::uint64_t total_iterations = 0;
    for (std::uint64_t k = 0; k < count; ++k) {
        total_iterations += iterations[k];
        if (samples[k].sound) {
            kernel_ticks_ += samples[k].ticks * static_cast<double>(iterations[k]);
            kernel_cycles_ += samples[k].cycles * static_cast<double>(iterations[k]);
        }
    }
    if (settings_.samples_taken) {
        settings_.samples_taken(entry, samples);
    }

    const SampleVerdict verdict = AnalyseSamples(samples, entry.floor_cycles, settings_.statistic);
    samples_ += verdict.samples;
    left_out_ += verdict.left_out;
    figures.samples = verdict.samples;
    figures.left_out = verdict.left_out;
    figures.iterations = total_iterations;
    if (verdict.has_figure) {
        figures.ran = true;
        figures.cycles = verdict.cycles;
        figures.cycles_min = verdict.cycles;
        figures.cycles_max = verdict.cycles;
        figures.ticks_per_iteration = verdict.ticks;
        figures.ticks = static_cast<std::uint64_t>(std::llround(verdict.ticks * static_cast<double>(total_iterations)));
        figures.spread_low = verdict.spread_low;
        figures.spread_high = verdict.spread_high;
        figures.fast_cycles = verdict.fast_cycles;
        figures.slow_cycles = verdict.slow_cycles;
        figures.note = verdict.note;
    } else {
        figures.fault = verdict.fault;
    }

    last_ticks_ = ReadTimeStampCounter();
    last_nanoseconds_ = QueryPerformanceCounter();
    kernel_wall_ += last_nanoseconds_ - wall_start;
    kernel_cpu_ += settings_.thread_time() - cpu_start;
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

bool CycleMeter::Busy() const { return BusyRun(samples_, left_out_, kernel_cpu_, kernel_wall_); }

}  // namespace quintrel
