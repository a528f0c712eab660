#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os_release.h"
#include "sysinfo/game_info.h"

namespace quintrel {
namespace {

// A system whose answers the test sets, and which writes down every call.
class FakeSystem final : public SystemFacts {
public:
    std::optional<std::string> computer = "BENCH-PC";
    std::optional<std::string> user = "tester";
    std::optional<std::string> system_dir = "C:\\WINDOWS\\System32";
    std::optional<std::string> windows_dir = "C:\\WINDOWS";
    std::optional<OsVersionInfo> version = OsVersionInfo{5, 1, 2600, kPlatformWin32Nt, "Service Pack 2"};
    MemoryStatus memory;
    SystemInformation info;
    RegistryTable registry;
    mutable std::vector<std::string> calls;

    std::optional<std::string> GetComputerName() const override { return Log("GetComputerName", computer); }
    std::optional<std::string> GetUserName() const override { return Log("GetUserName", user); }
    std::optional<std::string> GetSystemDirectory() const override { return Log("GetSystemDirectory", system_dir); }
    std::optional<std::string> GetWindowsDirectory() const override { return Log("GetWindowsDirectory", windows_dir); }
    std::optional<OsVersionInfo> GetVersionEx() const override { return Log("GetVersionEx", version); }
    MemoryStatus GlobalMemoryStatus() const override { return Log("GlobalMemoryStatus", memory); }
    SystemInformation GetSystemInfo() const override { return Log("GetSystemInfo", info); }
    const RegistrySource& Registry() const override { return recording_; }

private:
    template <typename T>
    T Log(const char* call, const T& answer) const {
        calls.push_back(call);
        return answer;
    }

    class Recording final : public RegistrySource {
    public:
        explicit Recording(const FakeSystem& owner) : owner_(owner) {}
        std::optional<RegistryValues> OpenKey(RegistryRoot root, std::string_view path) const override {
            const char* root_name = root == RegistryRoot::LocalMachine    ? "HKLM"
                                    : root == RegistryRoot::CurrentConfig ? "HKCC"
                                                                          : "HKCU";
            owner_.calls.push_back(std::string("OpenKey ") + root_name + "\\" + std::string(path));
            return owner_.registry.OpenKey(root, path);
        }

    private:
        const FakeSystem& owner_;
    };
    Recording recording_{*this};
};

TEST(GameInfo, TheFiveCollectionStepsRunInTheirOrder) {
    FakeSystem system;
    const TGameInfo info(system);
    const std::vector<std::string> expected = {
        "GetComputerName",
        "GetUserName",
        "GetSystemDirectory",
        "GetWindowsDirectory",
        "GetVersionEx",
        "OpenKey HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
        "OpenKey HKLM\\SOFTWARE\\Microsoft\\DirectX",
        "OpenKey HKLM\\hardware\\DESCRIPTION\\System\\CentralProcessor\\0",
        "OpenKey HKCC\\Display\\Settings",
    };
    EXPECT_EQ(system.calls, expected);
    EXPECT_EQ(info.ComputerName(), "BENCH-PC");
    EXPECT_EQ(info.UserName(), "tester");
    EXPECT_EQ(info.SysDir(), "C:\\WINDOWS\\System32");
    EXPECT_EQ(info.WinDir(), "C:\\WINDOWS");
}

TEST(GameInfo, VersionTextAndPlatformName) {
    struct Case {
        OsVersionInfo version;
        const char* os_version;
        const char* os_platform;
    } cases[] = {
        {{5, 1, 2600, kPlatformWin32Nt, "Service Pack 2"}, "5.1 (2600.Service Pack 2)", "Windows NT"},
        {{5, 1, 2600, kPlatformWin32Nt, ""}, "5.1 (2600.)", "Windows NT"},
        {{4, 10, 0x040A08AE, kPlatformWin32Windows, " A "}, "4.10 (2222. A )", "Windows 9X"},
        {{3, 10, 0, kPlatformWin32s, ""}, "3.10 (0.)", "Windows 3.1"},
        {{4, 20, 0x10000, kPlatformWin32Ce, "CE"}, "4.20 (0.CE)", ""},
        {{6, 1, 0, kPlatformLinux, "18-amd64"}, "6.1 (0.18-amd64)", "Linux"},
        {{1, 2, 3, 99, "x"}, "1.2 (3.x)", ""},
    };
    for (const Case& c : cases) {
        FakeSystem system;
        system.version = c.version;
        const TGameInfo info(system);
        EXPECT_EQ(info.OSVersion(), c.os_version);
        EXPECT_EQ(info.OSPlatform(), c.os_platform) << c.os_version;
        EXPECT_EQ(info.PlatformId(), c.version.platform_id);
    }
}

TEST(GameInfo, RegistryValuesByPlatform) {
    const RegistryValues nine_x = {{"RegisteredOwner", "Owner 9x"}, {"RegisteredOrganization", "Org 9x"},
                                   {"produktname", "Windows 98 SE"}};
    const RegistryValues nt = {{"RegisteredOwner", "Owner NT"}, {"RegisteredOrganization", "Org NT"},
                               {"produktname", "never read on NT"}};
    const auto with_keys = [&](FakeSystem& s, bool nine_x_has_produktname) {
        RegistryValues v = nine_x;
        if (!nine_x_has_produktname) v.erase("produktname");
        s.registry.AddKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", v);
        s.registry.AddKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", nt);
    };

    {  // 9x: the product name replaces the platform name
        FakeSystem s;
        s.version = OsVersionInfo{4, 10, 2222, kPlatformWin32Windows, ""};
        with_keys(s, true);
        const TGameInfo info(s);
        EXPECT_EQ(info.RegOwner(), "Owner 9x");
        EXPECT_EQ(info.RegCompany(), "Org 9x");
        EXPECT_EQ(info.OSPlatform(), "Windows 98 SE");
    }
    {  // 9x with the key but without the value: the platform name becomes empty
        FakeSystem s;
        s.version = OsVersionInfo{4, 10, 2222, kPlatformWin32Windows, ""};
        with_keys(s, false);
        EXPECT_EQ(TGameInfo(s).OSPlatform(), "");
    }
    {  // 9x without the key: the platform name stays
        FakeSystem s;
        s.version = OsVersionInfo{4, 10, 2222, kPlatformWin32Windows, ""};
        const TGameInfo info(s);
        EXPECT_EQ(info.OSPlatform(), "Windows 9X");
        EXPECT_EQ(info.RegOwner(), "");
    }
    {  // NT never reads the product name
        FakeSystem s;
        with_keys(s, true);
        const TGameInfo info(s);
        EXPECT_EQ(info.OSPlatform(), "Windows NT");
        EXPECT_EQ(info.RegOwner(), "Owner NT");
        EXPECT_EQ(info.RegCompany(), "Org NT");
    }
    {  // a failed version query: nothing from any version key
        FakeSystem s;
        s.version.reset();
        with_keys(s, true);
        const TGameInfo info(s);
        EXPECT_EQ(info.OSVersion(), "");
        EXPECT_EQ(info.OSPlatform(), "");
        EXPECT_EQ(info.PlatformId(), 0u);
        EXPECT_EQ(info.RegOwner(), "");
        EXPECT_EQ(info.RegCompany(), "");
        EXPECT_EQ(s.calls[5], "OpenKey HKLM\\") << "the empty key name";
    }
    {  // the other keys, and a missing key that does not stop the steps after it
        FakeSystem s;
        s.registry.AddKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\DirectX", {{"Version", "4.09.00.0904"}});
        s.registry.AddKey(RegistryRoot::CurrentConfig, "Display\\Settings",
                          {{"Resolution", "1024,768"}, {"BitsPerPixel", "32"}});
        const TGameInfo info(s);
        EXPECT_EQ(info.DirectXvs(), "4.09.00.0904");
        EXPECT_EQ(info.CPUvendor(), "");
        EXPECT_EQ(info.DispResu(), "1024,768");
        EXPECT_EQ(info.BitsPixel(), "32");
    }
}

TEST(GameInfo, FailedCallsLeaveEmptyTexts) {
    FakeSystem s;
    s.computer.reset();
    s.user.reset();
    s.system_dir.reset();
    s.windows_dir.reset();
    const TGameInfo info(s);
    EXPECT_EQ(info.ComputerName(), "");
    EXPECT_EQ(info.UserName(), "");
    EXPECT_EQ(info.SysDir(), "");
    EXPECT_EQ(info.WinDir(), "");
    EXPECT_EQ(info.OSPlatform(), "Windows NT") << "the steps after a failure still run";
}

TEST(GameInfo, NumbersAreReadAfreshInWholeKilobytes) {
    FakeSystem s;
    const TGameInfo info(s);
    s.calls.clear();
    s.memory = {73, 1535, 1024, 2047, 0, 4096ull << 30, 5ull << 40};
    EXPECT_EQ(info.dwMemoryLoad(), 73u) << "the load is not divided";
    EXPECT_EQ(info.dwTotalPhys(), 1u) << "1535 bytes are 1 KB";
    EXPECT_EQ(info.dwAvailPhys(), 1u);
    EXPECT_EQ(info.dwTotalPageFile(), 1u);
    EXPECT_EQ(info.dwAvailPageFile(), 0u);
    EXPECT_EQ(info.dwTotalVirtual(), 4294967295u) << "4 TiB is 2^32 KB: held at the largest 32-bit value";
    EXPECT_EQ(info.dwAvailVirtual(), 4294967295u);
    EXPECT_EQ(s.calls.size(), 7u) << "every read asks the system";

    s.memory.total_phys = 8ull << 30;
    EXPECT_EQ(info.dwTotalPhys(), 8u << 20) << "a second read sees the new figure";

    s.info = {4096, 0x1'0000'0005ull, 3, kProcessorAmdX8664, 65536};
    EXPECT_EQ(info.PageSize(), 4096u);
    EXPECT_EQ(info.ActiveProcessorMask(), 5u) << "processors 0 to 31";
    EXPECT_EQ(info.NumberOfProcessors(), 3u);
    EXPECT_EQ(info.ProcessorType(), 8664u);
    EXPECT_EQ(info.AllocationGranularity(), 65536u);

    s.calls.clear();
    for (const int index : {0, 8, -1}) EXPECT_EQ(info.GetMemoryValue(index), 0u) << index;
    for (const int index : {0, 6, -1}) EXPECT_EQ(info.GetSystemValue(index), 0u) << index;
    EXPECT_TRUE(s.calls.empty()) << "an index out of range asks nothing";
}

TEST(GameInfo, VersionLineFollowsThePlatform) {
    FakeSystem s;
    s.registry.AddKey(RegistryRoot::LocalMachine, kNtCurrentVersionKey,
                      {{"ProductName", "Microsoft Windows XP"}, {"CurrentBuildNumber", "2600"}});
    EXPECT_EQ(VersionLine(TGameInfo(s)), "Microsoft Windows XP Build 2600");
    s.version->platform_id = kPlatformLinux;
    EXPECT_EQ(VersionLine(TGameInfo(s)), "Microsoft Windows XP Build 2600");
    s.version->platform_id = kPlatformWin32Windows;
    EXPECT_EQ(VersionLine(TGameInfo(s)), std::nullopt);
    s.version.reset();
    EXPECT_EQ(VersionLine(TGameInfo(s)), std::nullopt);
}

TEST(GameInfoNative, ThisMachine) {
    const TGameInfo info;
    EXPECT_EQ(info.OSPlatform(), "Linux");
    const OsVersionInfo kernel = *ThisSystem().GetVersionEx();
    EXPECT_EQ(info.OSVersion(), std::to_string(kernel.major) + "." + std::to_string(kernel.minor) + " (" +
                                    std::to_string(kernel.build) + "." + kernel.service_text + ")");
    EXPECT_FALSE(info.ComputerName().empty());
    EXPECT_FALSE(info.UserName().empty());
    EXPECT_FALSE(info.SysDir().empty());
    EXPECT_EQ(info.WinDir(), "/usr");
    EXPECT_EQ(info.RegOwner(), "");
    EXPECT_EQ(info.RegCompany(), "");
    EXPECT_EQ(info.DirectXvs(), "");
    EXPECT_EQ(info.CPUvendor().size(), 12u) << info.CPUvendor();
    EXPECT_GT(info.dwTotalPhys(), 65536u);
    EXPECT_LE(info.dwAvailPhys(), info.dwTotalPhys());
    EXPECT_LE(info.dwMemoryLoad(), 100u);
    EXPECT_EQ(info.PageSize() % 4096, 0u);
    EXPECT_GE(info.NumberOfProcessors(), 1u);
    EXPECT_EQ(info.ProcessorType(), 8664u);
    const auto line = VersionLine(info);
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(line->find(" Build "), std::string::npos);
    EXPECT_EQ(line->substr(0, line->find(" Build ")), OsReleaseProductName("/").value_or(""));
}

}  // namespace
}  // namespace quintrel
