// From a kernel's samples to its figure.
//
// A sample is one call of the kernel, tens of microseconds long, converted
// to core cycles per iteration with the fixed cost of a call taken off. Most
// samples see no interruption; those that do, or that ran while another
// thread shared the core, read high. AnalyseSamples leaves out what cannot
// be trusted and takes a robust figure of the rest:
//
//  1. Samples marked unsound (their calibrations disagreed, the cycle
//     counter failed around them) and samples below what the loop can take
//     are left out.
//  2. The densest stretch of the sorted samples (values within a few
//     percent of each other) is the kernel's speed; the samples within
//     kKeepBand of its centre are kept, the rest left out.
//  3. Where the samples left over form a second dense group of their own,
//     at least kTwoSpeedShare of them, clearly apart and as tight as a
//     speed of the kernel is, the kernel has two speeds: both groups are
//     kept, and the figure is the faster one's.
//  4. The figure is the chosen statistic of the figure's group; its spread
//     the 10th and 90th percentiles of that group.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quintrel {

struct Sample {
    double cycles = 0;  // core cycles per iteration
    double ticks = 0;   // counter ticks per iteration
    // false: its calibrations disagreed with each other or with the run's,
    // or the cycle counter gave no sound reading around it.
    bool sound = true;
};

// Which robust figure a kernel's kept samples give.
enum class FigureStatistic {
    Median,                 // the middle sample
    LowQuartile,            // the 25th percentile
    MinimumOfGroupMedians,  // samples in time order in groups of 8: the lowest group median
};

// "median", "low-quartile", "min-of-medians".
std::string_view FigureStatisticName(FigureStatistic statistic);

// Relative half-width of the group of samples kept around the kernel's speed.
inline constexpr double kKeepBand = 0.04;
// A second group counts as a second speed with at least this share of the
// samples and a centre at least kTwoSpeedRatio times the other's.
inline constexpr double kTwoSpeedShare = 0.10;
inline constexpr double kTwoSpeedRatio = 1.05;
// ... and its middle 80 % within this share of its centre.
inline constexpr double kTwoSpeedTightness = 0.02;
// A sample below the loop's floor by more than this share is a faulty one.
inline constexpr double kFloorTolerance = 0.03;

struct SampleVerdict {
    bool has_figure = false;
    double cycles = 0;  // the figure
    double ticks = 0;   // the same statistic of the same samples' ticks
    double spread_low = 0;
    double spread_high = 0;
    std::uint64_t samples = 0;
    std::uint64_t left_out = 0;
    double fast_cycles = 0;  // with two speeds: the centres of both groups
    double slow_cycles = 0;
    std::string note;   // the two-speed note, or ""
    std::string fault;  // without a figure: why
};

// The verdict on one kernel's samples, in the order they were taken.
// `floor_cycles` is the fewest cycles an iteration can take (0: unknown).
SampleVerdict AnalyseSamples(std::span<const Sample> samples, double floor_cycles,
                             FigureStatistic statistic = FigureStatistic::Median);

// "two speeds: 4.97 and 11.9 cycles; the slower one after an interruption".
std::string TwoSpeedNote(double fast_cycles, double slow_cycles);

// The p-th quantile (0 to 1) of sorted values, interpolated between the two
// nearest; 0 for none.
double Quantile(std::span<const double> sorted, double p);

// A run was busy when more than a tenth of its samples were left out, or its
// thread got less than 90 % of the wall time its kernels took (judged over
// 50 ms or more only).
bool BusyRun(std::uint64_t samples, std::uint64_t left_out, std::int64_t thread_nanoseconds,
             std::int64_t wall_nanoseconds);

}  // namespace quintrel
