// The facts about the computer and its operating system that the program
// reads: names, directories, version, memory, processors, display, and the
// read-only registry.
//
// SystemFacts names the calls as the program knows them from Windows;
// LinuxSystem answers them from Linux sources of the same meaning. Every
// call that can fail says so; none throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace quintrel {

// The platform names the program shows for the version query's platforms.
inline constexpr const char* kOsPlatformNt = "Windows NT";
inline constexpr const char* kOsPlatformLinux = "Linux";

// Platform identifiers of the version query: Windows' own values, and one for
// Linux that is none of them.
inline constexpr std::uint32_t kPlatformWin32s = 0;
inline constexpr std::uint32_t kPlatformWin32Windows = 1;
inline constexpr std::uint32_t kPlatformWin32Nt = 2;
inline constexpr std::uint32_t kPlatformWin32Ce = 3;
inline constexpr std::uint32_t kPlatformLinux = 0x10;

// The answer of the version query.
struct OsVersionInfo {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t platform_id = 0;
    // Windows: the service-pack text. Linux: what the kernel release says
    // after its version numbers ("18-amd64" of "6.1.0-18-amd64").
    std::string service_text;
};

// The memory status: the load in percent, every other figure in bytes.
struct MemoryStatus {
    std::uint32_t memory_load = 0;
    std::uint64_t total_phys = 0;
    std::uint64_t avail_phys = 0;
    std::uint64_t total_page_file = 0;
    std::uint64_t avail_page_file = 0;
    std::uint64_t total_virtual = 0;
    std::uint64_t avail_virtual = 0;
};

// Processor type of the system information for an x86-64 process
// (PROCESSOR_AMD_X8664).
inline constexpr std::uint32_t kProcessorAmdX8664 = 8664;

struct SystemInformation {
    std::uint32_t page_size = 0;
    std::uint64_t active_processor_mask = 0;
    std::uint32_t number_of_processors = 0;
    std::uint32_t processor_type = 0;
    std::uint32_t allocation_granularity = 0;
};

// The display mode of the desktop.
struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits_per_pixel = 0;
};

class SystemFacts {
public:
    virtual ~SystemFacts() = default;
    // Texts are Windows-1252; nothing means the call failed.
    virtual std::optional<std::string> GetComputerName() const = 0;
    virtual std::optional<std::string> GetUserName() const = 0;
    virtual std::optional<std::string> GetSystemDirectory() const = 0;
    virtual std::optional<std::string> GetWindowsDirectory() const = 0;
    virtual std::optional<OsVersionInfo> GetVersionEx() const = 0;
    // These two cannot fail; what cannot be found reads 0.
    virtual MemoryStatus GlobalMemoryStatus() const = 0;
    virtual SystemInformation GetSystemInfo() const = 0;
    virtual const RegistrySource& Registry() const = 0;
};

// Where LinuxSystem looks. The defaults read this machine; tests point `root`
// at a directory tree holding their own etc/, proc/ and sys/ files and
// replace the kernel and display queries.
struct LinuxSources {
    // The kernel's answer to uname(2), as far as it is used.
    struct Kernel {
        std::string sysname;
        std::string nodename;
        std::string release;
    };

    // etc/os-release, usr/lib/os-release, proc/cpuinfo, proc/meminfo,
    // proc/self/status and sys/devices/system/cpu/online are read below it.
    std::filesystem::path root = "/";
    std::function<std::optional<Kernel>()> kernel;            // default: uname(2)
    std::function<std::optional<DisplayMode>()> display;      // default: the X server of $DISPLAY
};

// The Linux answers. The registry holds:
//   HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion
//       ProductName         PRETTY_NAME (else NAME) of os-release
//       CurrentBuildNumber  the kernel release
//   HKEY_LOCAL_MACHINE\HARDWARE\DESCRIPTION\System\CentralProcessor\0
//       VendorIdentifier    the CPUID vendor text as the kernel recorded it
//                           (vendor_id of the first processor in /proc/cpuinfo)
//   HKEY_CURRENT_CONFIG\Display\Settings (only while an X display answers)
//       Resolution          "<width>,<height>" of the default screen
//       BitsPerPixel        bits per pixel of its root depth, in decimal
// and no other values.
class LinuxSystem final : public SystemFacts {
public:
    explicit LinuxSystem(LinuxSources sources = {});
    ~LinuxSystem() override;
    LinuxSystem(const LinuxSystem&) = delete;
    LinuxSystem& operator=(const LinuxSystem&) = delete;

    std::optional<std::string> GetComputerName() const override;
    std::optional<std::string> GetUserName() const override;
    std::optional<std::string> GetSystemDirectory() const override;
    std::optional<std::string> GetWindowsDirectory() const override;
    std::optional<OsVersionInfo> GetVersionEx() const override;
    MemoryStatus GlobalMemoryStatus() const override;
    SystemInformation GetSystemInfo() const override;
    const RegistrySource& Registry() const override;

private:
    class LinuxRegistry;
    LinuxSources sources_;
    std::unique_ptr<LinuxRegistry> registry_;
};

// The machine this program runs on.
const SystemFacts& ThisSystem();

// Parses a kernel release such as "6.1.0-18-amd64" into major 6, minor 1,
// build 0 and the service text "18-amd64": up to three dot-separated
// numbers (missing ones read 0), then the rest without its one leading
// separator ("-", "+", "_", "." or "~").
OsVersionInfo ParseKernelRelease(const std::string& release);

// The display mode of the X server $DISPLAY names, or nothing when there is
// none or it cannot be reached.
std::optional<DisplayMode> QueryX11Display();

// The processor-page version line for the platform text `os_platform` (the
// system information's OSPlatform): on "Windows NT" and "Linux" the product
// name, " Build ", and the build number of the current-version key, each the
// empty text when it cannot be read; on any other platform nothing.
std::optional<std::string> VersionLine(const std::string& os_platform, const RegistrySource& registry);

}  // namespace quintrel
