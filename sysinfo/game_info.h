// TGameInfo: facts about the computer and its operating system.
//
// The twelve texts are a snapshot taken by the constructor, in five steps in
// this order: ReadComputerName, ReadUserName, ReadDirectories, ReadOSVersion,
// ReadRegistryValues (the last depends on the platform the version query
// reported). The twelve numbers are asked of the system afresh on every
// read. A call that fails leaves its texts empty.
//
// Where each property comes from on Linux (through platform/system.h):
//
// | property              | Windows source                                 | Linux source                                           |
// |-----------------------|------------------------------------------------|--------------------------------------------------------|
// | ComputerName          | GetComputerNameA                               | uname(2) nodename (the host name)                      |
// | UserName              | GetUserNameA                                   | user database entry of the effective user id          |
// | WinDir                | GetWindowsDirectoryA                           | "/usr" (the OS's own files), "/" on a system without it |
// | SysDir                | GetSystemDirectoryA                            | directory of the loaded C library                      |
// | RegOwner              | registry version key, RegisteredOwner          | none: empty                                            |
// | RegCompany            | registry version key, RegisteredOrganization   | none: empty                                            |
// | OSVersion             | GetVersionExA: "major.minor (build.service)"   | kernel release: "6.1 (0.18-amd64)" for 6.1.0-18-amd64  |
// | OSPlatform            | GetVersionExA platform id (9x: "produktname")  | "Linux"                                                |
// | DispResu              | HKCC Display\Settings, Resolution              | X server of $DISPLAY: "<width>,<height>"; else empty   |
// | DirectXvs             | HKLM SOFTWARE\Microsoft\DirectX, Version       | none: empty                                            |
// | BitsPixel             | HKCC Display\Settings, BitsPerPixel            | X server: bits per pixel of the root depth; else empty |
// | CPUvendor             | HKLM ...\CentralProcessor\0, VendorIdentifier  | CPUID vendor text as recorded in /proc/cpuinfo         |
// | dwMemoryLoad          | GlobalMemoryStatus, percent                    | /proc/meminfo: (MemTotal - MemAvailable) / MemTotal    |
// | dwTotalPhys           | GlobalMemoryStatus, KB                         | /proc/meminfo MemTotal                                 |
// | dwAvailPhys           | GlobalMemoryStatus, KB                         | /proc/meminfo MemAvailable                             |
// | dwTotalPageFile       | GlobalMemoryStatus, KB                         | MemTotal + SwapTotal                                   |
// | dwAvailPageFile       | GlobalMemoryStatus, KB                         | MemAvailable + SwapFree                                |
// | dwTotalVirtual        | GlobalMemoryStatus, KB                         | user address space (128 TiB), or RLIMIT_AS if smaller  |
// | dwAvailVirtual        | GlobalMemoryStatus, KB                         | that minus VmSize of /proc/self/status                 |
// | PageSize              | GetSystemInfo                                  | sysconf(_SC_PAGESIZE)                                  |
// | ActiveProcessorMask   | GetSystemInfo                                  | /sys/devices/system/cpu/online, processors 0 to 31     |
// | NumberOfProcessors    | GetSystemInfo                                  | number of processors in that list                      |
// | ProcessorType         | GetSystemInfo                                  | 8664 (PROCESSOR_AMD_X8664: an x86-64 process)          |
// | AllocationGranularity | GetSystemInfo                                  | the page size (mmap's granularity)                     |
//
// The KB figures are the byte counts shifted right by 10; a figure above
// the 32-bit range (the virtual address space) reads 4294967295.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system.h"

namespace quintrel {

class TGameInfo {
public:
    explicit TGameInfo(const SystemFacts& system = ThisSystem());

    const std::string& ComputerName() const { return computer_name_; }
    const std::string& UserName() const { return user_name_; }
    const std::string& WinDir() const { return win_dir_; }
    const std::string& SysDir() const { return sys_dir_; }
    const std::string& RegOwner() const { return reg_owner_; }
    const std::string& RegCompany() const { return reg_company_; }
    const std::string& OSVersion() const { return os_version_; }
    const std::string& OSPlatform() const { return os_platform_; }
    const std::string& DispResu() const { return disp_resu_; }
    const std::string& DirectXvs() const { return directx_vs_; }
    const std::string& BitsPixel() const { return bits_pixel_; }
    const std::string& CPUvendor() const { return cpu_vendor_; }

    std::uint32_t dwMemoryLoad() const { return GetMemoryValue(1); }
    std::uint32_t dwTotalPhys() const { return GetMemoryValue(2); }
    std::uint32_t dwAvailPhys() const { return GetMemoryValue(3); }
    std::uint32_t dwTotalPageFile() const { return GetMemoryValue(4); }
    std::uint32_t dwAvailPageFile() const { return GetMemoryValue(5); }
    std::uint32_t dwTotalVirtual() const { return GetMemoryValue(6); }
    std::uint32_t dwAvailVirtual() const { return GetMemoryValue(7); }

    std::uint32_t PageSize() const { return GetSystemValue(1); }
    std::uint32_t ActiveProcessorMask() const { return GetSystemValue(2); }
    std::uint32_t NumberOfProcessors() const { return GetSystemValue(3); }
    std::uint32_t ProcessorType() const { return GetSystemValue(4); }
    std::uint32_t AllocationGranularity() const { return GetSystemValue(5); }

    // The platform identifier the version query reported; 0 when it failed.
    std::uint32_t PlatformId() const { return platform_id_; }

    // 1 memory load (percent), 2 to 7 total and available physical memory,
    // page file and virtual memory in KB; 0 for any other index.
    std::uint32_t GetMemoryValue(int index) const;
    // 1 page size, 2 active processor mask, 3 number of processors,
    // 4 processor type, 5 allocation granularity; 0 for any other index.
    std::uint32_t GetSystemValue(int index) const;

    // The system the facts come from.
    const SystemFacts& System() const { return system_; }

private:
    void ReadComputerName();
    void ReadUserName();
    void ReadDirectories();
    void ReadOSVersion();
    void ReadRegistryValues();

    const SystemFacts& system_;
    std::string computer_name_;
    std::string user_name_;
    std::string win_dir_;
    std::string sys_dir_;
    std::string reg_owner_;
    std::string reg_company_;
    std::string os_version_;
    std::string os_platform_;
    std::uint32_t platform_id_ = 0;
    std::string disp_resu_;
    std::string directx_vs_;
    std::string bits_pixel_;
    std::string cpu_vendor_;
};

// The platform name of a version query's platform identifier: "Windows 3.1",
// "Windows 9X", "Windows NT", "Linux", or the empty text.
std::string PlatformName(std::uint32_t platform_id);

// "%d.%d (%d.%s)" of the major and minor version, the low 16 bits of the
// build number and the service text.
std::string FormatOSVersion(const OsVersionInfo& version);

// The processor page's version line for `info`: the product name, " Build "
// and the build number of the current-version key when OSPlatform is
// "Windows NT" or "Linux"; nothing on other platforms.
std::optional<std::string> VersionLine(const TGameInfo& info);

}  // namespace quintrel
