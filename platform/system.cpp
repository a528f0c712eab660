/*
 * Answers the Windows-style SystemFacts queries on Linux from uname, the user database, the
 * objects the dynamic linker has loaded, and text files read below a configurable root (/proc,
 * /sys, os-release), converting every text to Windows-1252. Local helpers split "Name: value"
 * lines, kB fields and CPU lists for the memory and processor queries. The LinuxSystem constructor
 * fills in the default kernel and display queries first, then builds a LinuxRegistry that reads
 * through a reference to those same sources, computing each of its three keys only when it is
 * opened. ThisSystem keeps one such object for the process, and VersionLine reads product and
 * build back out of a registry.
 */
#include "platform/system.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <link.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "text/ansi_text.h"
#include "platform/os_release.h"
#include "platform/text_file.h"

namespace quintrel {
namespace {

// The user half of the x86-64 address space with four-level paging
// (TASK_SIZE): what a process may map without asking for more.
constexpr std::uint64_t kUserAddressSpace = 0x7FFFFFFFF000ull;

// Strips spaces and tabs from both ends, plus a trailing carriage return, so that lines of files
// with CRLF endings still compare equal; newlines are left alone because callers split on them
// first.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "Name:  value" lines of /proc files: the value of the first line whose
// name is `name`.
std::optional<std::string_view> ProcField(std::string_view text, std::string_view name) {
    // Each pass cuts one line off the front, so a last line without a newline is still read; lines
    // without a colon are passed over, and "MemTotal:    16384 kB" gives "16384 kB". The view
    // returned points into `text`, which must outlive it.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && TrimBlanks(line.substr(0, colon)) == name) {
            return TrimBlanks(line.substr(colon + 1));
        }
    }
    return std::nullopt;
}

// A "<number> kB" field of /proc/meminfo or /proc/self/status, in bytes.
std::optional<std::uint64_t> KilobyteField(std::string_view text, std::string_view name) {
    const auto value = ProcField(text, name);
    if (!value) return std::nullopt;
    std::uint64_t kb = 0;
    // The leading digits are the number and everything after them, once trimmed, must be exactly
    // "kB": "16384 kB" gives 16777216, while "16384" or "16384 MB" gives nothing.
    const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), kb);
    if (ec != std::errc() || TrimBlanks(std::string_view(end, value->data() + value->size() - end)) != "kB") {
        return std::nullopt;
    }
    // A count whose byte value would not fit in 64 bits is refused rather than wrapped.
    if (kb > UINT64_MAX / 1024) return std::nullopt;
    return kb * 1024;
}

// A CPU list such as "0-3,6" as a mask of the processors below 64 and the
// number of processors it names; nothing when the list is malformed.
std::optional<std::pair<std::uint64_t, std::uint32_t>> ParseCpuList(std::string_view list) {
    while (!list.empty() && (list.back() == '\n' || list.back() == ' ')) list.remove_suffix(1);
    if (list.empty()) return std::nullopt;
    std::uint64_t mask = 0;
    std::uint64_t count = 0;
    // Each comma-separated item is "n" or "a-b" with a <= b, so "0-3,6" gives mask 0x4F and count
    // 5. Processors 64 and above add to the count but set no bit; an empty item between commas,
    // trailing text or a reversed range fails the whole list.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        unsigned first = 0;
        unsigned last = 0;
        auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), first);
        if (ec != std::errc()) return std::nullopt;
        last = first;
        if (p != item.data() + item.size()) {
            if (*p != '-') return std::nullopt;
            auto [q, ec2] = std::from_chars(p + 1, item.data() + item.size(), last);
            if (ec2 != std::errc() || q != item.data() + item.size() || last < first) return std::nullopt;
        }
        // The count is kept in 64 bits so that even 0-4294967295 cannot wrap; the return below
        // clamps it to 32 bits.
        count += static_cast<std::uint64_t>(last - first) + 1;
        for (unsigned cpu = first; cpu <= last && cpu < 64; ++cpu) mask |= std::uint64_t{1} << cpu;
    }
    return std::pair{mask, static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX))};
}

// The default kernel query: a failed uname call gives nothing, which makes the computer name, the
// version and CurrentBuildNumber unavailable too.
std::optional<LinuxSources::Kernel> Uname() {
    struct utsname u {};
    if (::uname(&u) != 0) return std::nullopt;
    return LinuxSources::Kernel{u.sysname, u.nodename, u.release};
}

// The directory of the C library this process runs with, as the dynamic
// linker loaded it.
std::optional<std::string> CLibraryDirectory() {
    // The callback returns 1 at the first object whose file name begins with "libc.so.", which
    // stops the walk; it captures nothing, so it can serve as a C function pointer, and it passes
    // the name out through `data`. Objects with no name are skipped.
    std::string found;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) -> int {
            if (info->dlpi_name == nullptr) return 0;
            const std::filesystem::path path(info->dlpi_name);
            if (path.filename().string().rfind("libc.so.", 0) != 0) return 0;
            *static_cast<std::string*>(data) = info->dlpi_name;
            return 1;
        },
        &found);
    if (found.empty()) return std::nullopt;
    std::error_code ec;
    // Symbolic links are resolved when possible and the name as loaded is used otherwise;
    // "/usr/lib/libc.so.6", if it is no link, gives "/usr/lib", and a bare name with no directory
    // gives nothing.
    const auto canonical = std::filesystem::canonical(found, ec);
    const auto dir = (ec ? std::filesystem::path(found) : canonical).parent_path();
    if (dir.empty()) return std::nullopt;
    return dir.string();
}

// Only the first vendor_id line counts, that of the first processor listed; a missing file or
// field gives the empty text, which CentralProcessor0 treats as no key.
std::string ProcessorVendor(const std::filesystem::path& root) {
    const auto text = ReadTextFile(UnderRoot(root, "/proc/cpuinfo"));
    if (!text) return {};
    const auto vendor = ProcField(*text, "vendor_id");
    return vendor ? Utf8ToWindows1252(*vendor) : std::string();
}

}  // namespace

// Tracing "6.1.0-18-amd64": 6, then 1, then 0, leaving "-18-amd64", whose '-' is dropped.
// "6.1-rc2" stops at the '-' after the minor number, so build stays 0 and the service text is
// "rc2".
OsVersionInfo ParseKernelRelease(const std::string& release) {
    OsVersionInfo v;
    v.platform_id = kPlatformLinux;
    std::uint32_t* parts[] = {&v.major, &v.minor, &v.build};
    const char* p = release.data();
    const char* const end = release.data() + release.size();
    for (int i = 0; i < 3 && p < end; ++i) {
        if (i > 0) {
            // A dot is taken only when a digit follows it, so from_chars below can fail with
            // invalid_argument only for the first number; "abc" then keeps all three numbers at 0
            // and "abc" as its service text.
            if (*p != '.' || p + 1 >= end || *(p + 1) < '0' || *(p + 1) > '9') break;
            ++p;
        }
        const auto [next, ec] = std::from_chars(p, end, *parts[i]);
        if (ec == std::errc::invalid_argument) break;
        // A number too large for 32 bits reads 0; its digits are passed over.
        if (ec == std::errc::result_out_of_range) *parts[i] = 0;
        p = next;
    }
    std::string rest(p, end);
    if (!rest.empty() && std::string_view("-+_.~").find(rest.front()) != std::string_view::npos) {
        rest.erase(rest.begin());
    }
    v.service_text = Utf8ToWindows1252(rest);
    return v;
}

// The registry keys Linux can answer, each read from its sources when it is
// opened.
class LinuxSystem::LinuxRegistry final : public RegistrySource {
public:
    explicit LinuxRegistry(const LinuxSources& sources) : sources_(sources) {}

    // An exact match runs that key's reader, which may itself answer nothing. An empty path, or
    // one that is a proper ancestor of a known key such as "SOFTWARE\\Microsoft", opens as a key
    // with no values, and any other path does not open. The check for '\\' at the cut keeps "SOFT"
    // from counting as an ancestor of "SOFTWARE\\...".
    std::optional<RegistryValues> OpenKey(RegistryRoot root, std::string_view path) const override {
        const std::string wanted = NormaliseKeyPath(path);
        bool ancestor = wanted.empty();
        for (const Key& key : kKeys) {
            if (key.root != root) continue;
            const std::string name = NormaliseKeyPath(key.path);
            if (SameName(name, wanted)) return (this->*key.values)();
            if (name.size() > wanted.size() && name[wanted.size()] == '\\' &&
                SameName(std::string_view(name).substr(0, wanted.size()), wanted)) {
                ancestor = true;
            }
        }
        if (ancestor) return RegistryValues{};
        return std::nullopt;
    }

private:
    using Reader = std::optional<RegistryValues> (LinuxRegistry::*)() const;
    struct Key {
        RegistryRoot root;
        const char* path;
        Reader values;
    };
    // The keys Linux serves; adding one means adding an entry to the definition below and raising
    // this count.
    static const Key kKeys[3];

    // Equality is derived from RegistryNameLess, so key names match exactly when the registry's
    // ordering treats them as the same.
    static bool SameName(std::string_view a, std::string_view b) {
        const RegistryNameLess less;
        return !less(a, b) && !less(b, a);
    }

    // This key always opens, even when neither value can be found; the whole kernel release, such
    // as "6.1.0-18-amd64", becomes CurrentBuildNumber.
    std::optional<RegistryValues> CurrentVersion() const {
        RegistryValues values;
        if (auto name = OsReleaseProductName(sources_.root)) values["ProductName"] = std::move(*name);
        if (sources_.kernel) {
            if (auto kernel = sources_.kernel()) {
                values["CurrentBuildNumber"] = Utf8ToWindows1252(kernel->release);
            }
        }
        return values;
    }

    std::optional<RegistryValues> CentralProcessor0() const {
        std::string vendor = ProcessorVendor(sources_.root);
        if (vendor.empty()) return std::nullopt;
        return RegistryValues{{"VendorIdentifier", std::move(vendor)}};
    }

    // The key does not exist while no display answers; width 1920 and height 1080 give Resolution
    // "1920,1080".
    std::optional<RegistryValues> DisplaySettings() const {
        if (!sources_.display) return std::nullopt;
        const auto mode = sources_.display();
        if (!mode) return std::nullopt;
        return RegistryValues{
            {"Resolution", std::to_string(mode->width) + "," + std::to_string(mode->height)},
            {"BitsPerPixel", std::to_string(mode->bits_per_pixel)},
        };
    }

    // Refers to LinuxSystem::sources_. The LinuxSystem owns this registry and declares sources_
    // before registry_, so the sources are destroyed after it.
    const LinuxSources& sources_;
};

const LinuxSystem::LinuxRegistry::Key LinuxSystem::LinuxRegistry::kKeys[3] = {
    {RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
     &LinuxRegistry::CurrentVersion},
    {RegistryRoot::LocalMachine, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0",
     &LinuxRegistry::CentralProcessor0},
    {RegistryRoot::CurrentConfig, "Display\\Settings", &LinuxRegistry::DisplaySettings},
};

// The defaults are set before the registry is built because the registry reads through this same
// sources_; after this the methods can call kernel() and display() without first checking that
// they are set.
LinuxSystem::LinuxSystem(LinuxSources sources) : sources_(std::move(sources)) {
    if (!sources_.kernel) sources_.kernel = Uname;
    if (!sources_.display) sources_.display = QueryX11Display;
    registry_ = std::make_unique<LinuxRegistry>(sources_);
}

LinuxSystem::~LinuxSystem() = default;

std::optional<std::string> LinuxSystem::GetComputerName() const {
    const auto kernel = sources_.kernel();
    if (!kernel) return std::nullopt;
    return Utf8ToWindows1252(kernel->nodename);
}

std::optional<std::string> LinuxSystem::GetUserName() const {
    // The account the process acts as (its effective user), from the user
    // database; the environment is not consulted.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // Starts from the C library's size hint, or 1024 without one, and doubles the buffer on ERANGE
    // up to 1 MiB before giving up.
    std::size_t size = hint > 0 ? static_cast<std::size_t>(hint) : 1024;
    for (; size <= (1u << 20); size *= 2) {
        std::vector<char> buffer(size);
        struct passwd entry {};
        struct passwd* result = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result);
        if (rc == ERANGE) continue;
        // A null result with rc 0 means the database has no entry for this user id.
        if (rc != 0 || result == nullptr || result->pw_name == nullptr) return std::nullopt;
        return Utf8ToWindows1252(result->pw_name);
    }
    return std::nullopt;
}

std::optional<std::string> LinuxSystem::GetSystemDirectory() const {
    auto dir = CLibraryDirectory();
    if (!dir) return std::nullopt;
    return Utf8ToWindows1252(*dir);
}

std::optional<std::string> LinuxSystem::GetWindowsDirectory() const {
    // The operating system's own files live in /usr; a system without that
    // directory keeps them all below /.
    std::error_code ec;
    return std::filesystem::is_directory(UnderRoot(sources_.root, "/usr"), ec) ? "/usr" : "/";
}

std::optional<OsVersionInfo> LinuxSystem::GetVersionEx() const {
    const auto kernel = sources_.kernel();
    if (!kernel) return std::nullopt;
    return ParseKernelRelease(kernel->release);
}

// Fields missing from /proc/meminfo leave the physical and page-file figures at 0.
MemoryStatus LinuxSystem::GlobalMemoryStatus() const {
    MemoryStatus m;
    if (const auto meminfo = ReadTextFile(UnderRoot(sources_.root, "/proc/meminfo"))) {
        const auto total = KilobyteField(*meminfo, "MemTotal");
        auto available = KilobyteField(*meminfo, "MemAvailable");
        if (!available) {
            // Kernels before 3.14 do not estimate it; free plus the caches is
            // the figure they suggest.
            const auto free = KilobyteField(*meminfo, "MemFree");
            const auto buffers = KilobyteField(*meminfo, "Buffers");
            const auto cached = KilobyteField(*meminfo, "Cached");
            // The fallback is used only when MemFree exists; missing Buffers or Cached count as 0.
            if (free) available = *free + buffers.value_or(0) + cached.value_or(0);
        }
        const std::uint64_t swap_total = KilobyteField(*meminfo, "SwapTotal").value_or(0);
        const std::uint64_t swap_free = KilobyteField(*meminfo, "SwapFree").value_or(0);
        if (total) {
            m.total_phys = *total;
            // Clamping the available figure to the total keeps the load between 0 and 100: 16 GiB
            // in total with 4 GiB available gives 12 * 100 / 16 = 75. The product is computed in
            // 128 bits so that total * 100 cannot overflow.
            m.avail_phys = std::min(available.value_or(0), *total);
            if (*total > 0) {
                m.memory_load = static_cast<std::uint32_t>(
                    (static_cast<unsigned __int128>(*total - m.avail_phys) * 100) / *total);
            }
            // The commit limit of Windows: physical memory plus the page file.
            m.total_page_file = *total + swap_total;
            m.avail_page_file = m.avail_phys + std::min(swap_free, swap_total);
        }
    }
    struct rlimit as {};
    // The virtual size is the user address space, lowered by any RLIMIT_AS limit; available is
    // that minus VmSize and never below 0, so a 4 GiB limit with a VmSize of 1 GiB leaves 3 GiB.
    std::uint64_t total_virtual = kUserAddressSpace;
    if (::getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        total_virtual = std::min<std::uint64_t>(total_virtual, as.rlim_cur);
    }
    m.total_virtual = total_virtual;
    m.avail_virtual = total_virtual;
    if (const auto status = ReadTextFile(UnderRoot(sources_.root, "/proc/self/status"))) {
        if (const auto used = KilobyteField(*status, "VmSize")) {
            m.avail_virtual = *used < total_virtual ? total_virtual - *used : 0;
        }
    }
    return m;
}

SystemInformation LinuxSystem::GetSystemInfo() const {
    SystemInformation s;
    const long page = ::sysconf(_SC_PAGESIZE);
    s.page_size = page > 0 ? static_cast<std::uint32_t>(page) : 0;
    // mmap places mappings at page granularity.
    s.allocation_granularity = s.page_size;
    s.processor_type = kProcessorAmdX8664;
    std::optional<std::pair<std::uint64_t, std::uint32_t>> online;
    if (const auto list = ReadTextFile(UnderRoot(sources_.root, "/sys/devices/system/cpu/online"))) {
        online = ParseCpuList(*list);
    }
    // Without the online list, the first n processors are assumed active: 6 gives mask 0x3F, and
    // 64 or more sets every bit because a shift by 64 would be undefined.
    if (online) {
        s.active_processor_mask = online->first;
        s.number_of_processors = online->second;
    } else {
        const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
        s.number_of_processors = n > 0 ? static_cast<std::uint32_t>(n) : 0;
        s.active_processor_mask =
            s.number_of_processors >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << s.number_of_processors) - 1;
    }
    return s;
}

const RegistrySource& LinuxSystem::Registry() const { return *registry_; }

// Built with the default sources on the first call; the initialisation of a function-local static
// is thread-safe, and the object lasts until the program exits.
const SystemFacts& ThisSystem() {
    static const LinuxSystem system;
    return system;
}

// If the current-version key does not open, product and build both stay empty and the line is "
// Build "; a product "P" with build "6.1.0" gives "P Build 6.1.0".
std::optional<std::string> VersionLine(const std::string& os_platform, const RegistrySource& registry) {
    if (os_platform != kOsPlatformNt && os_platform != kOsPlatformLinux) return std::nullopt;
    RegistryReader reader(registry);
    reader.SetRootKey(RegistryRoot::LocalMachine);
    std::string product;
    std::string build;
    if (reader.OpenKeyReadOnly(kNtCurrentVersionKey)) {
        product = reader.ReadString("ProductName");
        build = reader.ReadString("CurrentBuildNumber");
        reader.CloseKey();
    }
    return product + " Build " + build;
}

}  // namespace quintrel
