#include "support/fixtures.h"

namespace quintrel::test {

std::filesystem::path DataPath(const std::string& relative) {
    return std::filesystem::path(QUINTREL_TEST_DATA) / relative;
}

RecordedCpuid LoadRecordedCpu(const std::string& file_name) {
    return LoadCpuidDump(DataPath("cpuid/" + file_name));
}

}  // namespace quintrel::test
