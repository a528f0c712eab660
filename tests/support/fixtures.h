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

}  // namespace quintrel::test
