// Recording every CPUID answer of a processor, for saving and later
// identification from the file.
#pragma once

#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"

namespace quintrel {

// Highest standard and extended leaves recorded, whatever the processor
// claims: a corrupt or hypervisor-made maximum must not make the recording huge.
inline constexpr std::uint32_t kMaxRecordedBasicLeaf = 0x7F;
inline constexpr std::uint32_t kMaxRecordedExtendedLeaf = 0x800000FF;
// Highest hypervisor leaf recorded, where leaf 1 says a hypervisor answers.
inline constexpr std::uint32_t kMaxRecordedHypervisorLeaf = 0x400000FF;
// Most sub-leaves recorded for one leaf.
inline constexpr std::uint32_t kMaxRecordedSubleaves = 64;

// Every standard leaf from 0 up to the highest the processor reports in leaf 0,
// every extended leaf from 80000000h up to the highest reported in 80000000h,
// and the sub-leaves of the leaves that have them (caches, topology, extended
// features, state components ...). A processor without CPUID gives a recording
// with Available() false and no answers.
RecordedCpuid RecordCpuid(const CpuidSource& source);

}  // namespace quintrel
