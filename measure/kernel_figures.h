// What a benchmark run measured, as plain data: per kernel the counter ticks,
// the core cycles and the iterations they cover, and for the run the source
// of its cycle figures and the two clocks.
//
// Everything the program shows about a run is derived from this value: the
// KernelResult slots (truncated ticks per iteration), the chart rows and
// quintrel-cli's tables. Figures are per iteration of the kernel's loop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measure/kernels.h"

namespace quintrel {

// Where the core cycles come from.
enum class CycleSource {
    // The time-stamp counter advances once per core clock (processors without
    // an invariant counter, outside a hypervisor): ticks are cycles.
    CoreClock,
    // The counter runs at a fixed rate; ticks are converted to cycles with a
    // chain of one-cycle instructions timed right before and after each kernel.
    Calibrated,
    // The operating system's core-cycle counter of this thread (perf events).
    CycleCounter,
};

// "core clock", "calibrated", "cycle counter".
std::string_view CycleSourceName(CycleSource source);

// One kernel of one run, or the median of several runs.
//
// A kernel is measured in many short samples; `cycles` is the robust figure
// of the samples that nothing disturbed, `spread_low` and `spread_high` say
// how far those samples lay apart, `left_out` how many samples an
// interruption, a busy neighbour or a faulty counter reading spoiled.
struct KernelFigures {
    // false: the run did not call this kernel, or (`fault` not empty) called
    // it and got no figure it could stand by.
    bool ran = false;
    std::uint64_t iterations = 0;  // loop iterations the ticks were counted over
    std::uint64_t ticks = 0;      // counter ticks across those iterations
    double ticks_per_iteration = 0;
    double cycles = 0;  // core cycles per iteration
    // With several runs (--repeat): the smallest and largest cycle figure;
    // with one run both equal `cycles`.
    double cycles_min = 0;
    double cycles_max = 0;
    // The 10th and 90th percentiles of the samples the figure came from, in
    // core cycles per iteration (over several runs: the lowest and highest).
    double spread_low = 0;
    double spread_high = 0;
    std::uint64_t samples = 0;   // samples taken
    std::uint64_t left_out = 0;  // of them, left out as disturbed or faulty
    // Where the kept samples formed two clear groups: the two speeds (the
    // figure is the faster), and the note that says so; 0 and "" otherwise.
    double fast_cycles = 0;
    double slow_cycles = 0;
    std::string note;
    // Why a kernel that was called has no figure; "" when it has one.
    std::string fault;

    // Half the spread around the figure: the larger of cycles - spread_low
    // and spread_high - cycles.
    double Spread() const;
};

struct KernelFiguresTable {
    std::array<KernelFigures, kKernelSlotCount> kernels{};  // by SlotIndex
    CycleSource source = CycleSource::CoreClock;
    double core_mhz = 0;  // the core clock during the kernels (the counter's rate for CoreClock)
    double tsc_mhz = 0;   // the counter's rate
    int runs = 0;         // runs the figures are the median of
    // What may have made the figures too high: the run could not raise its
    // scheduling priority, or another process took the processor during it.
    bool priority_raised = true;
    bool busy = false;
    // The logical processor the run kept its thread on (-1: not pinned), and
    // the kind of core it is where the processor has two kinds
    // ("performance" or "efficient"; "" otherwise).
    int logical_processor = -1;
    std::string core_type;
    // Samples taken over every kernel, and how many were left out.
    std::uint64_t samples = 0;
    std::uint64_t left_out = 0;
    // What went wrong with the cycle counter during the run, and what the
    // figures came from after that; "" when nothing did.
    std::string counter_failure;

    KernelFigures& operator[](KernelId id) { return kernels[SlotIndex(id)]; }
    const KernelFigures& operator[](KernelId id) const { return kernels[SlotIndex(id)]; }
};

// Several runs as one: per kernel the median of the cycles and of the ticks
// per iteration, the smallest and largest cycle figure, the lowest and
// highest spread, the samples and left-out samples added up, the first note
// and fault; ran where every run ran it. The source, processor and flags of
// the first run; the median clocks; runs is the number of runs;
// priority_raised only if every run raised it; busy if any run was busy; the
// first counter failure. No runs: an empty table.
KernelFiguresTable CombineRuns(const std::vector<KernelFiguresTable>& runs);

}  // namespace quintrel
