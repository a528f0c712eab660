#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <sys/utsname.h>

#include "cpuinfo/cpuid_source.h"
#include "platform/os_release.h"
#include "platform/system.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

LinuxSources Tree(const std::string& name, std::optional<DisplayMode> display = std::nullopt) {
    LinuxSources s;
    s.root = test::DataPath("linux/" + name);
    s.kernel = [] { return LinuxSources::Kernel{"Linux", "bench-pc", "6.1.0-18-amd64"}; };
    s.display = [display] { return display; };
    return s;
}

std::string Read(const SystemFacts& system, RegistryRoot root, const std::string& key, const std::string& value) {
    RegistryReader r(system.Registry());
    r.SetRootKey(root);
    if (!r.OpenKeyReadOnly(key)) return "<no key>";
    return r.ReadString(value);
}

TEST(LinuxSystem, RegistryKeysFromLinuxSources) {
    const LinuxSystem debian(Tree("debian", DisplayMode{1280, 1024, 32}));
    const auto hklm = RegistryRoot::LocalMachine;
    EXPECT_EQ(Read(debian, hklm, std::string(kNtCurrentVersionKey), "ProductName"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(Read(debian, hklm, std::string(kNtCurrentVersionKey), "CurrentBuildNumber"), "6.1.0-18-amd64");
    EXPECT_EQ(Read(debian, hklm, std::string(kNtCurrentVersionKey), "RegisteredOwner"), "");
    EXPECT_EQ(Read(debian, hklm, "\\hardware\\DESCRIPTION\\System\\CentralProcessor\\0", "VendorIdentifier"),
              "GenuineIntel");
    EXPECT_EQ(Read(debian, RegistryRoot::CurrentConfig, "Display\\Settings", "Resolution"), "1280,1024");
    EXPECT_EQ(Read(debian, RegistryRoot::CurrentConfig, "Display\\Settings", "BitsPerPixel"), "32");
    // Keys without a Linux source do not exist.
    EXPECT_EQ(Read(debian, hklm, "\\SOFTWARE\\Microsoft\\DirectX", "Version"), "<no key>");
    EXPECT_EQ(Read(debian, hklm, "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "RegisteredOwner"), "<no key>");
    EXPECT_EQ(Read(debian, hklm, "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", "Arial"), "<no key>");
    EXPECT_EQ(Read(debian, RegistryRoot::CurrentUser, "Display\\Settings", "Resolution"), "<no key>");
    // Their ancestors do.
    EXPECT_EQ(Read(debian, hklm, "\\HARDWARE\\DESCRIPTION", "VendorIdentifier"), "");

    // Without a display, a vendor or an os-release name, those keys and values are gone.
    const LinuxSystem bare(Tree("old-kernel"));
    EXPECT_EQ(Read(bare, RegistryRoot::CurrentConfig, "Display\\Settings", "Resolution"), "<no key>");
    EXPECT_EQ(Read(bare, hklm, "\\hardware\\DESCRIPTION\\System\\CentralProcessor\\0", "VendorIdentifier"),
              "<no key>");
    const LinuxSystem nameless(Tree("no-name"));
    EXPECT_EQ(Read(nameless, hklm, std::string(kNtCurrentVersionKey), "ProductName"), "");
    EXPECT_EQ(Read(nameless, hklm, std::string(kNtCurrentVersionKey), "CurrentBuildNumber"), "6.1.0-18-amd64");
}

TEST(LinuxSystem, NamesDirectoriesAndVersion) {
    const LinuxSystem debian(Tree("debian"));
    EXPECT_EQ(debian.GetComputerName(), "bench-pc");
    EXPECT_EQ(debian.GetWindowsDirectory(), "/usr");
    const auto v = debian.GetVersionEx();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->platform_id, kPlatformLinux);
    EXPECT_EQ(v->major, 6u);
    EXPECT_EQ(v->minor, 1u);
    EXPECT_EQ(v->build, 0u);
    EXPECT_EQ(v->service_text, "18-amd64");
    EXPECT_EQ(LinuxSystem(Tree("no-name")).GetWindowsDirectory(), "/");

    // A kernel query that fails: no name, no version, and no build number.
    LinuxSources failing = Tree("debian");
    failing.kernel = [] { return std::optional<LinuxSources::Kernel>(); };
    const LinuxSystem broken(failing);
    EXPECT_EQ(broken.GetComputerName(), std::nullopt);
    EXPECT_EQ(broken.GetVersionEx(), std::nullopt);
    EXPECT_EQ(Read(broken, RegistryRoot::LocalMachine, std::string(kNtCurrentVersionKey), "CurrentBuildNumber"), "");
}

TEST(LinuxSystem, KernelReleasesBecomeVersions) {
    struct Case {
        const char* release;
        std::uint32_t major, minor, build;
        const char* service;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0, "18-amd64"},
        {"6.18.44-fc-v1607", 6, 18, 44, "fc-v1607"},
        {"5.10", 5, 10, 0, ""},
        {"4.19.0+", 4, 19, 0, ""},
        {"3.2.0.4-rt", 3, 2, 0, "4-rt"},
        {"6..1", 6, 0, 0, ".1"},
        {"99999999999.1", 0, 1, 0, ""},
        {"weird", 0, 0, 0, "weird"},
        {"", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const OsVersionInfo v = ParseKernelRelease(c.release);
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.build, c.build) << c.release;
        EXPECT_EQ(v.service_text, c.service) << c.release;
        EXPECT_EQ(v.platform_id, kPlatformLinux);
    }
}

TEST(LinuxSystem, MemoryStatusInBytes) {
    const MemoryStatus m = LinuxSystem(Tree("debian")).GlobalMemoryStatus();
    EXPECT_EQ(m.total_phys, 8000000ull * 1024);
    EXPECT_EQ(m.avail_phys, 2000000ull * 1024);
    EXPECT_EQ(m.memory_load, 75u);
    EXPECT_EQ(m.total_page_file, 9000000ull * 1024);
    EXPECT_EQ(m.avail_page_file, 2250000ull * 1024);
    EXPECT_GT(m.total_virtual, 262144ull * 1024);
    EXPECT_EQ(m.total_virtual - m.avail_virtual, 262144ull * 1024) << "VmSize is in use";

    // Before MemAvailable existed: free + buffers + page cache.
    const MemoryStatus old = LinuxSystem(Tree("old-kernel")).GlobalMemoryStatus();
    EXPECT_EQ(old.total_phys, 1048576ull * 1024);
    EXPECT_EQ(old.avail_phys, 458752ull * 1024);
    EXPECT_EQ(old.memory_load, 56u);
    EXPECT_EQ(old.total_page_file, old.total_phys);

    // No /proc at all: zeros, never garbage.
    const MemoryStatus none = LinuxSystem(Tree("no-name")).GlobalMemoryStatus();
    EXPECT_EQ(none.total_phys, 0u);
    EXPECT_EQ(none.memory_load, 0u);
    EXPECT_EQ(none.avail_virtual, none.total_virtual);
}

TEST(LinuxSystem, ProcessorsFromTheOnlineList) {
    const SystemInformation s = LinuxSystem(Tree("debian")).GetSystemInfo();
    EXPECT_EQ(s.active_processor_mask, 0x4Fu);  // 0-3,6
    EXPECT_EQ(s.number_of_processors, 5u);
    EXPECT_EQ(s.processor_type, kProcessorAmdX8664);
    EXPECT_GT(s.page_size, 0u);
    EXPECT_EQ(s.allocation_granularity, s.page_size);

    // A malformed list: the count of online processors instead.
    const SystemInformation g = LinuxSystem(Tree("old-kernel")).GetSystemInfo();
    EXPECT_GE(g.number_of_processors, 1u);
    EXPECT_EQ(g.active_processor_mask, (std::uint64_t{1} << g.number_of_processors) - 1);
}

TEST(LinuxSystem, VersionLineOnNtAndLinuxOnly) {
    RegistryTable registry;
    registry.AddKey(RegistryRoot::LocalMachine, kNtCurrentVersionKey,
                    {{"ProductName", "Microsoft Windows XP"}, {"CurrentBuildNumber", "2600"}});
    EXPECT_EQ(VersionLine("Windows NT", registry), "Microsoft Windows XP Build 2600");
    EXPECT_EQ(VersionLine("Linux", registry), "Microsoft Windows XP Build 2600");
    EXPECT_EQ(VersionLine("Windows 9X", registry), std::nullopt);
    EXPECT_EQ(VersionLine("", registry), std::nullopt);

    const RegistryTable empty;
    EXPECT_EQ(VersionLine("Windows NT", empty), " Build ") << "a key that cannot be opened gives empty parts";
    RegistryTable half;
    half.AddKey(RegistryRoot::LocalMachine, kNtCurrentVersionKey, {{"CurrentBuildNumber", "2195"}});
    EXPECT_EQ(VersionLine("Linux", half), " Build 2195");
}

// The machine the tests run on.
TEST(LinuxSystemNative, PlausibleFactsOfThisMachine) {
    const SystemFacts& system = ThisSystem();
    struct utsname u {};
    ASSERT_EQ(uname(&u), 0);

    const auto version = system.GetVersionEx();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->platform_id, kPlatformLinux);
    EXPECT_GE(version->major, 2u);
    EXPECT_EQ(system.GetComputerName(), std::string(u.nodename));
    EXPECT_FALSE(system.GetUserName().value_or("").empty());
    const auto sysdir = system.GetSystemDirectory();
    ASSERT_TRUE(sysdir.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(*sysdir)) << *sysdir;

    const MemoryStatus m = system.GlobalMemoryStatus();
    EXPECT_GT(m.total_phys, 64ull << 20);
    EXPECT_LE(m.avail_phys, m.total_phys);
    EXPECT_LE(m.memory_load, 100u);
    EXPECT_GE(m.total_page_file, m.total_phys);
    EXPECT_LT(m.avail_virtual, m.total_virtual);

    const SystemInformation s = system.GetSystemInfo();
    EXPECT_EQ(s.page_size % 4096, 0u);
    EXPECT_GE(s.number_of_processors, 1u);
    if (s.number_of_processors < 64) {
        EXPECT_EQ(std::popcount(s.active_processor_mask), static_cast<int>(s.number_of_processors));
    }

    // The vendor the kernel recorded is the one CPUID answers.
    const CpuidRegisters leaf0 = ExecuteCpuid(0);
    std::string cpuid_vendor;
    for (const std::uint32_t reg : {leaf0.ebx, leaf0.edx, leaf0.ecx}) {
        for (int i = 0; i < 4; ++i) cpuid_vendor += static_cast<char>((reg >> (8 * i)) & 0xFF);
    }
    EXPECT_EQ(Read(system, RegistryRoot::LocalMachine, "\\hardware\\DESCRIPTION\\System\\CentralProcessor\\0",
                   "VendorIdentifier"),
              cpuid_vendor);

    const auto line = VersionLine("Linux", system.Registry());
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, OsReleaseProductName("/").value_or("") + " Build " + u.release);

    const char* display = std::getenv("DISPLAY");
    const std::string resolution = Read(system, RegistryRoot::CurrentConfig, "Display\\Settings", "Resolution");
    if (display == nullptr || *display == '\0') {
        EXPECT_EQ(resolution, "<no key>");
    } else {
        const std::size_t comma = resolution.find(',');
        ASSERT_NE(comma, std::string::npos) << resolution;
        EXPECT_GT(std::atoi(resolution.substr(0, comma).c_str()), 0) << resolution;
        EXPECT_GT(std::atoi(resolution.substr(comma + 1).c_str()), 0) << resolution;
    }
}

}  // namespace
}  // namespace quintrel
