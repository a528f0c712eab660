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

}  // namespace quintrel::test
