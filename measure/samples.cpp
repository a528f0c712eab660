/*
 * AnalyseSamples sorts a kernel's usable samples by cycles, takes the densest stretch found by
 * DensestCentre and keeps those within Within's band, then looks among the leftovers for a second
 * tight group. The indices of the group that gives the figure are put back in time order so that
 * Statistic can group consecutive samples. Quantile serves both the statistics and the spread, and
 * expects its input already ascending. BusyRun stands apart: it judges a whole run from counts and
 * times its caller supplies.
 */
#include "measure/samples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quintrel {
namespace {

// Relative width of the stretch in which the samples lie densest.
constexpr double kDenseWidth = 0.02;
// Samples in time order, this many to a group, for MinimumOfGroupMedians.
constexpr std::size_t kGroupSize = 8;

// A candidate's cycles together with its position in the input span, so that after sorting by
// cycles the group can be restored to time order and its ticks looked up.
struct Indexed {
    double cycles;
    std::size_t index;  // in the order taken
};

// The densest stretch of `sorted` (ascending) whose top lies within
// kDenseWidth of its bottom: the median of its values. Ties go to the
// faster stretch.
double DensestCentre(const std::vector<Indexed>& sorted) {
    // Needs a non-empty input. One pass with two indices: end only moves forward, so the window
    // from begin to end holds every value from sorted[begin] up to 2 % above it. A later window
    // replaces the best only when strictly larger, so a tie goes to the earliest, lowest one.
    // Example: 5.00, 5.05, 5.08, 6.00 gives the window of the first three and the centre 5.05.
    std::size_t best_begin = 0;
    std::size_t best_count = 0;
    std::size_t end = 0;
    for (std::size_t begin = 0; begin < sorted.size(); ++begin) {
        const double top = sorted[begin].cycles * (1 + kDenseWidth);
        // Keeps end from falling behind begin; since each value lies within its own top, every
        // window holds at least one value.
        end = std::max(end, begin);
        while (end < sorted.size() && sorted[end].cycles <= top) ++end;
        if (end - begin > best_count) {
            best_count = end - begin;
            best_begin = begin;
        }
    }
    // An even count takes the mean of the two middle values: 5.0, 5.1, 5.2, 5.3 gives 5.15.
    const std::size_t middle = best_begin + best_count / 2;
    if (best_count % 2 == 1) return sorted[middle].cycles;
    return (sorted[middle - 1].cycles + sorted[middle].cycles) / 2;
}

// An inclusive band of kKeepBand on either side: a centre of 5.0 keeps 4.8 to 5.2.
bool Within(double value, double centre) {
    return value >= centre * (1 - kKeepBand) && value <= centre * (1 + kKeepBand);
}

// Three significant digits, never in exponent form: 4.97, 11.9, 123.
std::string Significant(double value) {
    char text[64];
    // Fewer decimals as the value grows, so three digits show: 4.971 gives "4.97" and 123.4 gives
    // "123".
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Collects `field` of the indexed samples in the order of in_order, which the caller sorts by
// time. With MinimumOfGroupMedians and at least 8 values only whole groups of 8 count: 20 values
// give groups 0 to 7 and 8 to 15, and the last 4 are not used. Fewer than 8 values fall back to
// the plain median. Cycles and ticks are reduced separately, so their figures need not come from
// one sample.
double Statistic(std::span<const Sample> samples, const std::vector<std::size_t>& in_order,
                 FigureStatistic statistic, double Sample::*field) {
    std::vector<double> values;
    for (const std::size_t i : in_order) values.push_back(samples[i].*field);
    if (statistic == FigureStatistic::MinimumOfGroupMedians && values.size() >= kGroupSize) {
        double lowest = INFINITY;
        for (std::size_t start = 0; start + kGroupSize <= values.size(); start += kGroupSize) {
            std::vector<double> group(values.begin() + static_cast<std::ptrdiff_t>(start),
                                      values.begin() + static_cast<std::ptrdiff_t>(start + kGroupSize));
            std::sort(group.begin(), group.end());
            lowest = std::min(lowest, Quantile(group, 0.5));
        }
        return lowest;
    }
    std::sort(values.begin(), values.end());
    return Quantile(values, statistic == FigureStatistic::LowQuartile ? 0.25 : 0.5);
}

}  // namespace

std::string_view FigureStatisticName(FigureStatistic statistic) {
    switch (statistic) {
        case FigureStatistic::Median:
            return "median";
        case FigureStatistic::LowQuartile:
            return "low-quartile";
        case FigureStatistic::MinimumOfGroupMedians:
            return "min-of-medians";
    }
    // A value outside the three enumerators yields an empty view.
    return {};
}

double Quantile(std::span<const double> sorted, double p) {
    if (sorted.empty()) return 0;
    // The position is p times (n - 1): with 4 values and p 0.5 it is 1.5, so the result lies
    // halfway between the second and third value. p is clamped to 0 to 1, and `above` stays on the
    // last value when p is 1.
    const double position = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double share = position - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * share;
}

std::string TwoSpeedNote(double fast_cycles, double slow_cycles) {
    return "two speeds: " + Significant(fast_cycles) + " and " + Significant(slow_cycles) +
           " cycles; the slower one after an interruption";
}

SampleVerdict AnalyseSamples(std::span<const Sample> samples, double floor_cycles, FigureStatistic statistic) {
    SampleVerdict verdict;
    verdict.samples = samples.size();
    std::vector<Indexed> candidates;
    std::size_t unsound = 0;
    std::size_t below_floor = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples[i];
        // A sample that is both unsound and below the floor counts as unsound only.
        if (!sample.sound || !std::isfinite(sample.cycles) || !std::isfinite(sample.ticks)) {
            ++unsound;
        } else if (sample.cycles <= 0 || sample.cycles < floor_cycles * (1 - kFloorTolerance)) {
            ++below_floor;
        } else {
            candidates.push_back({sample.cycles, i});
        }
    }
    // Without candidates every sample is left out, and the fault names what emptied them: no
    // samples, all unsound, all below the floor, or some of both.
    if (candidates.empty()) {
        verdict.left_out = samples.size();
        char floor_text[32];
        std::snprintf(floor_text, sizeof floor_text, "%.2f", floor_cycles);
        if (samples.empty()) {
            verdict.fault = "no sample was taken";
        } else if (below_floor == 0) {
            verdict.fault = "all " + std::to_string(samples.size()) +
                            " samples were disturbed (calibrations that disagreed, or no sound cycle counter reading)";
        } else if (unsound == 0) {
            verdict.fault = "all " + std::to_string(samples.size()) + " samples read less than the " +
                            std::string(floor_text) +
                            " cycles per iteration the loop takes at least: the measurement is at fault";
        } else {
            verdict.fault = "none of its " + std::to_string(samples.size()) + " samples was usable (" +
                            std::to_string(unsound) + " disturbed, " + std::to_string(below_floor) +
                            " below the " + floor_text + " cycles per iteration the loop takes at least)";
        }
        return verdict;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Indexed& a, const Indexed& b) { return a.cycles < b.cycles; });

    // `first` takes every candidate within kKeepBand of the densest centre; `rest` holds those on
    // either side of it, faster or slower.
    const double first_centre = DensestCentre(candidates);
    std::vector<Indexed> first;
    std::vector<Indexed> rest;
    for (const Indexed& c : candidates) (Within(c.cycles, first_centre) ? first : rest).push_back(c);

    std::vector<Indexed> second;
    double second_centre = 0;
    if (!rest.empty()) {
        second_centre = DensestCentre(rest);
        for (const Indexed& c : rest) {
            if (Within(c.cycles, second_centre)) second.push_back(c);
        }
        // A second group needs at least 3 samples and at least a tenth of the candidates, rounded
        // up (50 candidates: 5), a centre 5 % or more apart, and a span from 10th to 90th
        // percentile within 2 % of its centre. If it fails any of these it is dropped, and its
        // samples count as left out.
        const auto needed = std::max<std::size_t>(
            3, static_cast<std::size_t>(std::ceil(kTwoSpeedShare * static_cast<double>(candidates.size()))));
        const double ratio = std::max(first_centre, second_centre) / std::min(first_centre, second_centre);
        // A state of the kernel repeats to the cycle, as its other speed
        // does; samples that a neighbour slowed each by its own amount
        // scatter.
        std::vector<double> values;
        for (const Indexed& c : second) values.push_back(c.cycles);  // ascending
        const bool tight = !values.empty() &&
                           Quantile(values, 0.9) - Quantile(values, 0.1) <= kTwoSpeedTightness * second_centre;
        if (second.size() < needed || ratio < kTwoSpeedRatio || !tight) second.clear();
    }

    // The figure's group, in the order the samples were taken.
    const bool two_speeds = !second.empty();
    // The second group may be the faster one, since `rest` includes samples below the first band;
    // the figure then comes from it.
    const bool second_faster = two_speeds && second_centre < first_centre;
    const std::vector<Indexed>& figure_group = second_faster ? second : first;
    std::vector<std::size_t> in_order;
    for (const Indexed& c : figure_group) in_order.push_back(c.index);
    // Back to time order, which MinimumOfGroupMedians relies on.
    std::sort(in_order.begin(), in_order.end());

    verdict.has_figure = true;
    verdict.cycles = Statistic(samples, in_order, statistic, &Sample::cycles);
    verdict.ticks = Statistic(samples, in_order, statistic, &Sample::ticks);
    std::vector<double> sorted;
    for (const Indexed& c : figure_group) sorted.push_back(c.cycles);  // already ascending
    verdict.spread_low = Quantile(sorted, 0.10);
    verdict.spread_high = Quantile(sorted, 0.90);
    // Subtracting only the kept groups makes left_out count unsound, below-floor and unkept
    // candidates together.
    verdict.left_out = samples.size() - first.size() - second.size();
    if (two_speeds) {
        std::vector<double> other;
        for (const Indexed& c : second_faster ? first : second) other.push_back(c.cycles);
        // fast_cycles is the chosen statistic of the faster group; slow_cycles is the median of
        // the other group.
        verdict.fast_cycles = verdict.cycles;
        verdict.slow_cycles = Quantile(other, 0.5);
        verdict.note = TwoSpeedNote(verdict.fast_cycles, verdict.slow_cycles);
    }
    return verdict;
}

bool BusyRun(std::uint64_t samples, std::uint64_t left_out, std::int64_t thread_nanoseconds,
             std::int64_t wall_nanoseconds) {
    constexpr std::int64_t kShortestJudged = 50'000'000;
    // More than a tenth left out: 100 samples with 11 left out is busy, with 10 it is not. With no
    // samples only the time test applies.
    if (samples > 0 && left_out * 10 > samples) return true;
    // A run under 50 ms of wall time is never busy by time; otherwise thread time below 90 % of
    // wall time, such as 80 ms of 100 ms, makes it busy.
    return wall_nanoseconds >= kShortestJudged &&
           static_cast<double>(thread_nanoseconds) < 0.9 * static_cast<double>(wall_nanoseconds);
}

}  // namespace quintrel
