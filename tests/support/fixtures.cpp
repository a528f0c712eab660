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

}  // namespace quintrel::test
