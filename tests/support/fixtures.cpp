/*
 * Builds test inputs: paths under the test data directory, CPUID recordings loaded from there, and
 * kernel figures for runs. ResetIdentificationState puts the identification's global records back
 * to default-constructed values.
 */
#include "support/fixtures.h"

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"

namespace quintrel::test {

std::filesystem::path DataPath(const std::string& relative) {
    return std::filesystem::path(QUINTREL_TEST_DATA) / relative;
}

RecordedCpuid LoadRecordedCpu(const std::string& file_name) {
    return LoadCpuidDump(DataPath("cpuid/" + file_name));
}

void ResetIdentificationState() {
    cls_id = ClsIdUnit{};
    cpuid = CpuidUnit{};
    Leaf2Result = Leaf2Record{};
    AmdL1Result = AmdL1Record{};
    AmdL2Result = AmdL2Record{};
}

KernelFigures RanKernel(std::uint64_t iterations, std::uint64_t ticks, double ticks_per_iteration, double cycles,
                        double low, double high) {
    KernelFigures figures;
    figures.ran = true;
    figures.iterations = iterations;
    figures.ticks = ticks;
    figures.ticks_per_iteration = ticks_per_iteration;
    figures.cycles = cycles;
    figures.cycles_min = low;
    figures.cycles_max = high;
    return figures;
}

KernelFigures TwoSpeedSqrtss(double spread_low, double spread_high, std::uint64_t samples, std::uint64_t left_out) {
    // 2830 ticks over 1000 iterations is 2.83 per iteration; the one cycle figure 4.97 is also its
    // low and high, and it matches the fast speed named in the note.
    KernelFigures figures = RanKernel(1000, 2830, 2.83, 4.97, 4.97, 4.97);
    figures.spread_low = spread_low;
    figures.spread_high = spread_high;
    figures.samples = samples;
    figures.left_out = left_out;
    figures.fast_cycles = 4.97;
    figures.slow_cycles = 11.9;
    figures.note = "two speeds: 4.97 and 11.9 cycles; the slower one after an interruption";
    return figures;
}

}  // namespace quintrel::test
