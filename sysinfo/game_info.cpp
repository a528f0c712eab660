/*
 * Fills TGameInfo from a SystemFacts source. The constructor reads the texts once, each from one
 * system query or registry value, and a failed query leaves its text empty; the memory and system
 * figures are queried on every getter call. ReadRegistryValues must follow ReadOSVersion, because
 * it picks the version key from platform_id_.
 */
#include "sysinfo/game_info.h"

#include <algorithm>

namespace quintrel {
namespace {

constexpr const char* kWindowsVersionKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kNtVersionKey = "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* kDirectXKey = "\\SOFTWARE\\Microsoft\\DirectX";
constexpr const char* kProcessorKey = "\\hardware\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr const char* kDisplayKey = "Display\\Settings";

std::uint32_t Kilobytes(std::uint64_t bytes) {
    // Shifts bytes to KB and saturates at UINT32_MAX: 8589934592 bytes give 8388608, while 4 TiB
    // would give 2^32 and so reads 4294967295.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes >> 10, UINT32_MAX));
}

}  // namespace

std::string PlatformName(std::uint32_t platform_id) {
    switch (platform_id) {
        case kPlatformWin32s: return "Windows 3.1";
        case kPlatformWin32Windows: return "Windows 9X";
        case kPlatformWin32Nt: return kOsPlatformNt;
        case kPlatformLinux: return kOsPlatformLinux;
        // Unknown identifiers, including the 0 of a failed version query, give the empty text.
        default: return {};
    }
}

std::string FormatOSVersion(const OsVersionInfo& v) {
    // Only the low 16 bits of the build are shown: version 4.0, build 0x04000565 and service
    // "Service Pack 6" give "4.0 (1381.Service Pack 6)".
    return std::to_string(v.major) + "." + std::to_string(v.minor) + " (" + std::to_string(v.build & 0xFFFFu) +
           "." + v.service_text + ")";
}

TGameInfo::TGameInfo(const SystemFacts& system) : system_(system) {
    ReadComputerName();
    ReadUserName();
    ReadDirectories();
    ReadOSVersion();
    ReadRegistryValues();
}

void TGameInfo::ReadComputerName() { computer_name_ = system_.GetComputerName().value_or(""); }

void TGameInfo::ReadUserName() { user_name_ = system_.GetUserName().value_or(""); }

void TGameInfo::ReadDirectories() {
    sys_dir_ = system_.GetSystemDirectory().value_or("");
    win_dir_ = system_.GetWindowsDirectory().value_or("");
}

void TGameInfo::ReadOSVersion() {
    const auto version = system_.GetVersionEx();
    // On failure os_version_ and os_platform_ stay empty and platform_id_ stays 0.
    if (!version) return;
    os_version_ = FormatOSVersion(*version);
    platform_id_ = version->platform_id;
    os_platform_ = PlatformName(platform_id_);
}

void TGameInfo::ReadRegistryValues() {
    RegistryReader registry(system_.Registry());
    // On any platform other than 9x and NT the version key name is the empty text.
    const char* version_key = platform_id_ == kPlatformWin32Windows ? kWindowsVersionKey
                              : platform_id_ == kPlatformWin32Nt    ? kNtVersionKey
                                                                    : "";
    // The root is set before each group of opens; each later open moves the one reader to another
    // key.
    registry.SetRootKey(RegistryRoot::LocalMachine);
    if (registry.OpenKeyReadOnly(version_key)) {
        reg_owner_ = registry.ReadString("RegisteredOwner");
        reg_company_ = registry.ReadString("RegisteredOrganization");
        // On 9x the platform name from PlatformName is replaced by this registry value.
        if (platform_id_ == kPlatformWin32Windows) os_platform_ = registry.ReadString("produktname");
    }
    if (registry.OpenKeyReadOnly(kDirectXKey)) directx_vs_ = registry.ReadString("Version");
    if (registry.OpenKeyReadOnly(kProcessorKey)) cpu_vendor_ = registry.ReadString("VendorIdentifier");
    // The display values live under the current-config root, not the local-machine one.
    registry.SetRootKey(RegistryRoot::CurrentConfig);
    if (registry.OpenKeyReadOnly(kDisplayKey)) {
        disp_resu_ = registry.ReadString("Resolution");
        bits_pixel_ = registry.ReadString("BitsPerPixel");
    }
}

std::uint32_t TGameInfo::GetMemoryValue(int index) const {
    // An out-of-range index returns 0 before any query. Each call takes a fresh status, so two
    // getters may see different moments; the load is a percent, not converted.
    if (index < 1 || index > 7) return 0;
    const MemoryStatus m = system_.GlobalMemoryStatus();
    switch (index) {
        case 1: return m.memory_load;
        case 2: return Kilobytes(m.total_phys);
        case 3: return Kilobytes(m.avail_phys);
        case 4: return Kilobytes(m.total_page_file);
        case 5: return Kilobytes(m.avail_page_file);
        case 6: return Kilobytes(m.total_virtual);
        default: return Kilobytes(m.avail_virtual);
    }
}

std::uint32_t TGameInfo::GetSystemValue(int index) const {
    if (index < 1 || index > 5) return 0;
    const SystemInformation s = system_.GetSystemInfo();
    switch (index) {
        case 1: return s.page_size;
        // The mask is cut to its low 32 bits.
        case 2: return static_cast<std::uint32_t>(s.active_processor_mask);
        case 3: return s.number_of_processors;
        case 4: return s.processor_type;
        default: return s.allocation_granularity;
    }
}

std::optional<std::string> VersionLine(const TGameInfo& info) {
    // Hands the platform text and the system's registry to the other overload.
    return VersionLine(info.OSPlatform(), info.System().Registry());
}

}  // namespace quintrel
