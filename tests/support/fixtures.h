// Helpers shared by the test suites.
#pragma once

#include <filesystem>
#include <string>

#include "cpuinfo/cpuid_dump.h"
#include "measure/kernel_figures.h"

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

// The figures of a kernel that ran, with one cycle figure from `low` to
// `high`; no spread, samples or note.
KernelFigures RanKernel(std::uint64_t iterations, std::uint64_t ticks, double ticks_per_iteration, double cycles,
                        double low, double high);

// SQRTSS measured at 4.97 cycles, with a second speed of 11.9 after an
// interruption and its note, the given spread and samples.
KernelFigures TwoSpeedSqrtss(double spread_low, double spread_high, std::uint64_t samples, std::uint64_t left_out);

}  // namespace quintrel::test
