// Saving this processor's CPUID answers in the recording format of
// tests/data/cpuid/ (cpuinfo/cpuid_dump.h), for later identification with
// --load.
#pragma once

#include <string>

#include "cpuinfo/cpuid_dump.h"

namespace quintrel {

// Every answer of the current CPUID source (cpuinfo/cpuid_recorder.h), with
// header comments naming the processor (vendor and signature, brand string,
// the name and codename the page gives it) and saying that quintrel-cli
// `version` recorded it on `date`. std::runtime_error for a processor
// without CPUID.
RecordedCpuid RecordProcessor(const std::string& version, const std::string& date);

// Today's date in UTC, "2026-12-11".
std::string TodayUtc();

}  // namespace quintrel
