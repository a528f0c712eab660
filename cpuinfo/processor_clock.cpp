#include "cpuinfo/processor_clock.h"

#include "cpuinfo/cpuid_source.h"
#include "measure/cpu.h"

namespace quintrel {
namespace {

constexpr std::int32_t kCoreClockWindowMilliseconds = 50;

}  // namespace

ClockFacts ReadClockFacts() {
    ClockFacts facts;
    facts.hypervisor = ((ExecuteCpuid(1).ecx >> 31) & 1) != 0;
    if (ExecuteCpuid(0x80000000).eax >= 0x80000007) {
        facts.invariant_tsc = ((ExecuteCpuid(0x80000007).edx >> 8) & 1) != 0;
    }
    return facts;
}

float MeasureProcessorClock(std::int32_t milliseconds) {
    if (ChooseCycleSource(ReadClockFacts(), false) == CycleSource::CoreClock) {
        return MeasureClockBySleep(milliseconds);
    }
    return static_cast<float>(MeasureCoreClockMhz(kCoreClockWindowMilliseconds));
}

}  // namespace quintrel
