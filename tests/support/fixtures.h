// Helpers shared by the test suites.
#pragma once

#include <filesystem>
#include <string>

#include "cpuinfo/cpuid_dump.h"

namespace quintrel::test {

// tests/data/<relative>
std::filesystem::path DataPath(const std::string& relative);

// A recorded processor from tests/data/cpuid/, e.g.
// LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt").
RecordedCpuid LoadRecordedCpu(const std::string& file_name);

// The identification's module values (cls_id, cpuid and the three cache
// descriptor records) as at program start, so that one test does not see
// what another left behind.
void ResetIdentificationState();

}  // namespace quintrel::test
