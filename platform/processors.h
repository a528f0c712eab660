// How many logical processors and cores the operating system sees, from the
// kernel's CPU topology (/sys/devices/system/cpu).
//
//   const ProcessorCounts counts = CountProcessors();
//   print(counts.logical, counts.cores);
#pragma once

#include <cstdint>
#include <filesystem>

namespace quintrel {

struct ProcessorCounts {
    // Online logical processors (hardware threads); 0 when not known.
    std::uint32_t logical = 0;
    // Cores among them: logical processors that share a core count once;
    // 0 when the topology cannot be read.
    std::uint32_t cores = 0;

    friend bool operator==(const ProcessorCounts&, const ProcessorCounts&) = default;
};

// The counts below `root` (a test's directory tree with its own
// sys/devices/system/cpu; "/" for this machine). Without a readable list of
// online processors, this machine's count comes from sysconf.
ProcessorCounts CountProcessors(const std::filesystem::path& root = "/");

}  // namespace quintrel
