// The feature flags by their /proc/cpuinfo names and the hypervisor of
// CPUID 40000000h, against a recording of a KVM virtual machine whose kernel's
// own flags line was kept beside it, and against made answers for the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cpuinfo/cpuid_recorder.h"
#include "cpuinfo/feature_flags.h"
#include "cpuinfo/identify.h"
#include "cpuinfo/made_processor.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

constexpr const char* kKvmGenoa = "AuthenticAMD0A10F11_K19_Genoa_KVM_CPUID";

// The names of the flags line the kernel wrote on the recorded machine.
std::set<std::string> KernelFlags() {
    std::ifstream in(test::DataPath(std::string("cpuid/") + kKvmGenoa + ".proc-flags"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::set<std::string> names;
        for (std::string word; words >> word;) names.insert(word);
        return names;
    }
    ADD_FAILURE() << "no flags line in the fixture";
    return {};
}

TEST(FeatureFlags, AgreeWithTheKernelsFlagsLineOfTheRecordedMachine) {
    const RecordedCpuid recording = test::LoadRecordedCpu(std::string(kKvmGenoa) + ".txt");
    const Identification id = Identify(recording);
    const std::set<std::string> kernel = KernelFlags();
    ASSERT_FALSE(kernel.empty());
    // Every flag named is one the kernel lists ...
    for (const std::string& flag : id.flags) EXPECT_TRUE(kernel.count(flag)) << flag;
    // ... and every flag of the table that the kernel lists is named, or is
    // one of the page's own marks.
    std::set<std::string> named(id.flags.begin(), id.flags.end());
    for (const FeatureFlagRow& row : FeatureFlagTable()) {
        const std::string name(row.name);
        if (!kernel.count(name)) continue;
        EXPECT_TRUE(row.page_mark ? !named.count(name) : named.count(name) == 1) << name;
    }
    for (const char* flag : {"ssse3", "sse4_1", "sse4_2", "avx", "avx2", "fma", "avx512f", "avx512bw", "aes",
                             "sha_ni", "bmi1", "bmi2", "adx", "hypervisor"}) {
        EXPECT_TRUE(named.count(flag)) << flag;
    }
    // The page's marks are not repeated, and nothing twice.
    for (const char* mark : {"mmx", "mmxext", "sse", "sse2", "pni", "3dnow", "3dnowext"}) EXPECT_FALSE(named.count(mark));
    EXPECT_EQ(named.size(), id.flags.size());
}

TEST(FeatureFlags, NamesTheKernelsWayInTheKernelsOrder) {
    // An old processor: SSE3 is "pni" (a page mark), SSSE3 and CX16 follow
    // the leaf-1 EDX names.
    RecordedCpuid cpu = test::MadeProcessor("GenuineIntel", test::Signature(6, 15, 6), 0, 0x0000E3BD, 0xBFEBFBFF);
    EXPECT_EQ(ReportedFeatureFlags(cpu).front(), "fpu");
    const std::vector<std::string> flags = ReportedFeatureFlags(cpu);
    const auto at = [&flags](const char* name) { return std::find(flags.begin(), flags.end(), name) - flags.begin(); };
    EXPECT_LT(at("pbe"), at("ssse3"));
    EXPECT_LT(at("ssse3"), at("cx16"));
    EXPECT_EQ(std::count(flags.begin(), flags.end(), "pni"), 0);
}

TEST(FeatureFlags, LeavesTheProcessorDoesNotReportCountAsZeros) {
    struct Case {
        const char* what;
        std::uint32_t max_basic;
        std::uint32_t leaf7_subleaves;  // leaf 7 sub-leaf 0 EAX
        std::uint32_t max_extended;
        std::uint32_t ext_ecx;  // 80000001h ECX
        std::vector<std::string> named;
        std::vector<std::string> not_named;
    };
    const Case cases[] = {
        {"every leaf reported", 0x0D, 1, 0x8000000A, 1u << 2,
         {"avx2", "avx_vnni", "xsaveopt", "npt"}, {}},
        {"leaf 7 without sub-leaf 1", 0x0D, 0, 0x8000000A, 1u << 2, {"avx2", "xsaveopt", "npt"}, {"avx_vnni"}},
        {"highest leaf 6", 0x06, 1, 0x8000000A, 1u << 2, {"npt"}, {"avx2", "avx_vnni", "xsaveopt"}},
        {"SVM leaf without SVM", 0x0D, 1, 0x8000000A, 0, {"avx2"}, {"npt", "svm"}},
        {"no extended leaves", 0x0D, 1, 0, 1u << 2, {"avx2"}, {"npt", "svm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedCpuid cpu;
        cpu.Set(0, 0, test::VendorLeaf("AuthenticAMD", c.max_basic));
        cpu.Set(1, 0, {test::Signature(15, 1, 1, 8), 0, 0, 0});
        // Every bit set in the leaves a row reads, so that only the gating decides.
        cpu.Set(7, 0, {c.leaf7_subleaves, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
        cpu.Set(7, 1, {0xFFFFFFFF, 0, 0, 0});
        cpu.Set(0x0D, 1, {0xFFFFFFFF, 0, 0, 0});
        cpu.Set(0x80000000, 0, {c.max_extended, 0, 0, 0});
        cpu.Set(0x80000001, 0, {0, 0, c.ext_ecx, 0});
        cpu.Set(0x8000000A, 0, {0, 0, 0, 0xFFFFFFFF});
        const std::vector<std::string> flags = ReportedFeatureFlags(cpu);
        for (const std::string& name : c.named) EXPECT_NE(std::find(flags.begin(), flags.end(), name), flags.end()) << name;
        for (const std::string& name : c.not_named) {
            EXPECT_EQ(std::find(flags.begin(), flags.end(), name), flags.end()) << name;
        }
    }
}

TEST(Hypervisor, NamedFromLeaf40000000hOnlyWhereLeaf1SaysOne) {
    struct Case {
        const char* signature;  // 12 bytes of EBX, ECX, EDX
        bool leaf1_bit31;
        bool present;
        const char* name;
    };
    const Case cases[] = {
        {"KVMKVMKVM\0\0\0", true, true, "KVM"},
        {"Microsoft Hv", true, true, "Microsoft Hyper-V"},
        {"VMwareVMware", true, true, "VMware"},
        {"XenVMMXenVMM", true, true, "Xen"},
        {"TCGTCGTCGTCG", true, true, "QEMU (TCG)"},
        {"VBoxVBoxVBox", true, true, "VirtualBox"},
        // Unknown: the signature as it is, without blanks and control characters at the ends.
        {" NewVisor\x01\0\0", true, true, "NewVisor"},
        {"\0\0\0\0\0\0\0\0\0\0\0\0", true, true, "unknown"},
        // Without bit 31 the leaf holds whatever the processor answers: no hypervisor.
        {"KVMKVMKVM\0\0\0", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedCpuid cpu =
            test::MadeProcessor("AuthenticAMD", test::Signature(15, 1, 1, 8), 0, c.leaf1_bit31 ? 0x80000000u : 0u, 0);
        const CpuidRegisters text = test::TextRegisters((std::string("\0\0\0\0", 4) + std::string(c.signature, 12)).c_str());
        cpu.Set(0x40000000, 0, {0x40000001, text.ebx, text.ecx, text.edx});
        const std::optional<Hypervisor> hypervisor = Identify(cpu).hypervisor;
        ASSERT_EQ(hypervisor.has_value(), c.present);
        if (c.present) {
            EXPECT_EQ(hypervisor->name, c.name);
        }
    }
}

TEST(Hypervisor, TheRecordedVirtualMachineAndItsRecordingAgain) {
    const RecordedCpuid recording = test::LoadRecordedCpu(std::string(kKvmGenoa) + ".txt");
    const Identification id = Identify(recording);
    ASSERT_TRUE(id.hypervisor.has_value());
    EXPECT_EQ(id.hypervisor->signature, "KVMKVMKVM");
    EXPECT_EQ(id.hypervisor->name, "KVM");
    // A recording of the recording keeps the hypervisor's leaves.
    const RecordedCpuid again = RecordCpuid(recording);
    EXPECT_EQ(again.Query(0x40000000, 0), recording.Query(0x40000000, 0));
    EXPECT_EQ(again.Query(0x40000001, 0), recording.Query(0x40000001, 0));
    EXPECT_EQ(Identify(again).hypervisor, id.hypervisor);
    // A real processor of the same model says it runs under none.
    EXPECT_FALSE(Identify(test::LoadRecordedCpu("AuthenticAMD0A10F11_K19_Genoa_01_CPUID.txt")).hypervisor.has_value());
}

}  // namespace
}  // namespace quintrel
