#include "cpuinfo/feature_flags.h"

#include <array>
#include <utility>

namespace quintrel {
namespace {

constexpr CpuidRegister EAX = CpuidRegister::Eax;
constexpr CpuidRegister EBX = CpuidRegister::Ebx;
constexpr CpuidRegister ECX = CpuidRegister::Ecx;
constexpr CpuidRegister EDX = CpuidRegister::Edx;
constexpr bool kMark = true;

// The CPUID bits Linux names in /proc/cpuinfo (its x86 cpufeatures list),
// grouped as the kernel groups them: leaf 1 EDX, 80000001h EDX, leaf 1 ECX,
// 80000001h ECX, the bits it gathers from scattered leaves, leaf 7 EBX,
// 0Dh.1 EAX, 7.1 EAX, 80000008h EBX, leaf 6 EAX, 8000000Ah EDX, leaf 7 ECX,
// 80000007h EBX and leaf 7 EDX. Bits the kernel keeps out of the list, or
// reports only from what it sets itself, are not here.
constexpr FeatureFlagRow kFlags[] = {
    // leaf      sub reg  bit  name
    {0x00000001, 0, EDX, 0, "fpu"},
    {0x00000001, 0, EDX, 1, "vme"},
    {0x00000001, 0, EDX, 2, "de"},
    {0x00000001, 0, EDX, 3, "pse"},
    {0x00000001, 0, EDX, 4, "tsc"},
    {0x00000001, 0, EDX, 5, "msr"},
    {0x00000001, 0, EDX, 6, "pae"},
    {0x00000001, 0, EDX, 7, "mce"},
    {0x00000001, 0, EDX, 8, "cx8"},
    {0x00000001, 0, EDX, 9, "apic"},
    {0x00000001, 0, EDX, 11, "sep"},
    {0x00000001, 0, EDX, 12, "mtrr"},
    {0x00000001, 0, EDX, 13, "pge"},
    {0x00000001, 0, EDX, 14, "mca"},
    {0x00000001, 0, EDX, 15, "cmov"},
    {0x00000001, 0, EDX, 16, "pat"},
    {0x00000001, 0, EDX, 17, "pse36"},
    {0x00000001, 0, EDX, 18, "pn"},
    {0x00000001, 0, EDX, 19, "clflush"},
    {0x00000001, 0, EDX, 21, "dts"},
    {0x00000001, 0, EDX, 22, "acpi"},
    {0x00000001, 0, EDX, 23, "mmx", kMark},
    {0x00000001, 0, EDX, 24, "fxsr"},
    {0x00000001, 0, EDX, 25, "sse", kMark},
    {0x00000001, 0, EDX, 26, "sse2", kMark},
    {0x00000001, 0, EDX, 27, "ss"},
    {0x00000001, 0, EDX, 28, "ht"},
    {0x00000001, 0, EDX, 29, "tm"},
    {0x00000001, 0, EDX, 30, "ia64"},
    {0x00000001, 0, EDX, 31, "pbe"},

    {0x80000001, 0, EDX, 11, "syscall"},
    {0x80000001, 0, EDX, 19, "mp"},
    {0x80000001, 0, EDX, 20, "nx"},
    {0x80000001, 0, EDX, 22, "mmxext", kMark},
    {0x80000001, 0, EDX, 25, "fxsr_opt"},
    {0x80000001, 0, EDX, 26, "pdpe1gb"},
    {0x80000001, 0, EDX, 27, "rdtscp"},
    {0x80000001, 0, EDX, 29, "lm"},
    {0x80000001, 0, EDX, 30, "3dnowext", kMark},
    {0x80000001, 0, EDX, 31, "3dnow", kMark},

    {0x00000001, 0, ECX, 0, "pni", kMark},
    {0x00000001, 0, ECX, 1, "pclmulqdq"},
    {0x00000001, 0, ECX, 2, "dtes64"},
    {0x00000001, 0, ECX, 3, "monitor"},
    {0x00000001, 0, ECX, 4, "ds_cpl"},
    {0x00000001, 0, ECX, 5, "vmx"},
    {0x00000001, 0, ECX, 6, "smx"},
    {0x00000001, 0, ECX, 7, "est"},
    {0x00000001, 0, ECX, 8, "tm2"},
    {0x00000001, 0, ECX, 9, "ssse3"},
    {0x00000001, 0, ECX, 10, "cid"},
    {0x00000001, 0, ECX, 11, "sdbg"},
    {0x00000001, 0, ECX, 12, "fma"},
    {0x00000001, 0, ECX, 13, "cx16"},
    {0x00000001, 0, ECX, 14, "xtpr"},
    {0x00000001, 0, ECX, 15, "pdcm"},
    {0x00000001, 0, ECX, 17, "pcid"},
    {0x00000001, 0, ECX, 18, "dca"},
    {0x00000001, 0, ECX, 19, "sse4_1"},
    {0x00000001, 0, ECX, 20, "sse4_2"},
    {0x00000001, 0, ECX, 21, "x2apic"},
    {0x00000001, 0, ECX, 22, "movbe"},
    {0x00000001, 0, ECX, 23, "popcnt"},
    {0x00000001, 0, ECX, 24, "tsc_deadline_timer"},
    {0x00000001, 0, ECX, 25, "aes"},
    {0x00000001, 0, ECX, 26, "xsave"},
    {0x00000001, 0, ECX, 28, "avx"},
    {0x00000001, 0, ECX, 29, "f16c"},
    {0x00000001, 0, ECX, 30, "rdrand"},
    {0x00000001, 0, ECX, 31, "hypervisor"},

    {0x80000001, 0, ECX, 0, "lahf_lm"},
    {0x80000001, 0, ECX, 1, "cmp_legacy"},
    {0x80000001, 0, ECX, 2, "svm"},
    {0x80000001, 0, ECX, 3, "extapic"},
    {0x80000001, 0, ECX, 4, "cr8_legacy"},
    {0x80000001, 0, ECX, 5, "abm"},
    {0x80000001, 0, ECX, 6, "sse4a"},
    {0x80000001, 0, ECX, 7, "misalignsse"},
    {0x80000001, 0, ECX, 8, "3dnowprefetch"},
    {0x80000001, 0, ECX, 9, "osvw"},
    {0x80000001, 0, ECX, 10, "ibs"},
    {0x80000001, 0, ECX, 11, "xop"},
    {0x80000001, 0, ECX, 12, "skinit"},
    {0x80000001, 0, ECX, 13, "wdt"},
    {0x80000001, 0, ECX, 15, "lwp"},
    {0x80000001, 0, ECX, 16, "fma4"},
    {0x80000001, 0, ECX, 17, "tce"},
    {0x80000001, 0, ECX, 19, "nodeid_msr"},
    {0x80000001, 0, ECX, 21, "tbm"},
    {0x80000001, 0, ECX, 22, "topoext"},
    {0x80000001, 0, ECX, 23, "perfctr_core"},
    {0x80000001, 0, ECX, 24, "perfctr_nb"},
    {0x80000001, 0, ECX, 26, "bpext"},
    {0x80000001, 0, ECX, 27, "ptsc"},
    {0x80000001, 0, ECX, 28, "perfctr_llc"},
    {0x80000001, 0, ECX, 29, "mwaitx"},

    // Gathered from scattered leaves.
    {0x80000007, 0, EDX, 9, "cpb"},
    {0x00000006, 0, ECX, 3, "epb"},
    {0x80000007, 0, EDX, 7, "hw_pstate"},
    {0x80000007, 0, EDX, 11, "proc_feedback"},
    {0x8000001F, 0, EAX, 0, "sme"},
    {0x8000001F, 0, EAX, 1, "sev"},
    {0x8000001F, 0, EAX, 3, "sev_es"},

    {0x00000007, 0, EBX, 0, "fsgsbase"},
    {0x00000007, 0, EBX, 1, "tsc_adjust"},
    {0x00000007, 0, EBX, 2, "sgx"},
    {0x00000007, 0, EBX, 3, "bmi1"},
    {0x00000007, 0, EBX, 4, "hle"},
    {0x00000007, 0, EBX, 5, "avx2"},
    {0x00000007, 0, EBX, 7, "smep"},
    {0x00000007, 0, EBX, 8, "bmi2"},
    {0x00000007, 0, EBX, 9, "erms"},
    {0x00000007, 0, EBX, 10, "invpcid"},
    {0x00000007, 0, EBX, 11, "rtm"},
    {0x00000007, 0, EBX, 12, "cqm"},
    {0x00000007, 0, EBX, 14, "mpx"},
    {0x00000007, 0, EBX, 15, "rdt_a"},
    {0x00000007, 0, EBX, 16, "avx512f"},
    {0x00000007, 0, EBX, 17, "avx512dq"},
    {0x00000007, 0, EBX, 18, "rdseed"},
    {0x00000007, 0, EBX, 19, "adx"},
    {0x00000007, 0, EBX, 20, "smap"},
    {0x00000007, 0, EBX, 21, "avx512ifma"},
    {0x00000007, 0, EBX, 23, "clflushopt"},
    {0x00000007, 0, EBX, 24, "clwb"},
    {0x00000007, 0, EBX, 25, "intel_pt"},
    {0x00000007, 0, EBX, 26, "avx512pf"},
    {0x00000007, 0, EBX, 27, "avx512er"},
    {0x00000007, 0, EBX, 28, "avx512cd"},
    {0x00000007, 0, EBX, 29, "sha_ni"},
    {0x00000007, 0, EBX, 30, "avx512bw"},
    {0x00000007, 0, EBX, 31, "avx512vl"},

    {0x0000000D, 1, EAX, 0, "xsaveopt"},
    {0x0000000D, 1, EAX, 1, "xsavec"},
    {0x0000000D, 1, EAX, 2, "xgetbv1"},
    {0x0000000D, 1, EAX, 3, "xsaves"},
    {0x0000000D, 1, EAX, 4, "xfd"},

    {0x00000007, 1, EAX, 4, "avx_vnni"},
    {0x00000007, 1, EAX, 5, "avx512_bf16"},
    {0x00000007, 1, EAX, 7, "cmpccxadd"},
    {0x00000007, 1, EAX, 21, "amx_fp16"},
    {0x00000007, 1, EAX, 23, "avx_ifma"},
    {0x00000007, 1, EAX, 26, "lam"},

    {0x80000008, 0, EBX, 0, "clzero"},
    {0x80000008, 0, EBX, 1, "irperf"},
    {0x80000008, 0, EBX, 2, "xsaveerptr"},
    {0x80000008, 0, EBX, 4, "rdpru"},
    {0x80000008, 0, EBX, 9, "wbnoinvd"},
    {0x80000008, 0, EBX, 23, "amd_ppin"},
    {0x80000008, 0, EBX, 25, "virt_ssbd"},

    {0x00000006, 0, EAX, 0, "dtherm"},
    {0x00000006, 0, EAX, 1, "ida"},
    {0x00000006, 0, EAX, 2, "arat"},
    {0x00000006, 0, EAX, 4, "pln"},
    {0x00000006, 0, EAX, 6, "pts"},
    {0x00000006, 0, EAX, 7, "hwp"},
    {0x00000006, 0, EAX, 8, "hwp_notify"},
    {0x00000006, 0, EAX, 9, "hwp_act_window"},
    {0x00000006, 0, EAX, 10, "hwp_epp"},
    {0x00000006, 0, EAX, 11, "hwp_pkg_req"},
    {0x00000006, 0, EAX, 19, "hfi"},

    // AMD's virtualization features: only where 80000001h ECX says "svm".
    {0x8000000A, 0, EDX, 0, "npt"},
    {0x8000000A, 0, EDX, 1, "lbrv"},
    {0x8000000A, 0, EDX, 2, "svm_lock"},
    {0x8000000A, 0, EDX, 3, "nrip_save"},
    {0x8000000A, 0, EDX, 4, "tsc_scale"},
    {0x8000000A, 0, EDX, 5, "vmcb_clean"},
    {0x8000000A, 0, EDX, 6, "flushbyasid"},
    {0x8000000A, 0, EDX, 7, "decodeassists"},
    {0x8000000A, 0, EDX, 10, "pausefilter"},
    {0x8000000A, 0, EDX, 12, "pfthreshold"},
    {0x8000000A, 0, EDX, 13, "avic"},
    {0x8000000A, 0, EDX, 15, "v_vmsave_vmload"},
    {0x8000000A, 0, EDX, 16, "vgif"},

    {0x00000007, 0, ECX, 1, "avx512vbmi"},
    {0x00000007, 0, ECX, 2, "umip"},
    {0x00000007, 0, ECX, 3, "pku"},
    {0x00000007, 0, ECX, 4, "ospke"},
    {0x00000007, 0, ECX, 5, "waitpkg"},
    {0x00000007, 0, ECX, 6, "avx512_vbmi2"},
    {0x00000007, 0, ECX, 8, "gfni"},
    {0x00000007, 0, ECX, 9, "vaes"},
    {0x00000007, 0, ECX, 10, "vpclmulqdq"},
    {0x00000007, 0, ECX, 11, "avx512_vnni"},
    {0x00000007, 0, ECX, 12, "avx512_bitalg"},
    {0x00000007, 0, ECX, 13, "tme"},
    {0x00000007, 0, ECX, 14, "avx512_vpopcntdq"},
    {0x00000007, 0, ECX, 16, "la57"},
    {0x00000007, 0, ECX, 22, "rdpid"},
    {0x00000007, 0, ECX, 24, "bus_lock_detect"},
    {0x00000007, 0, ECX, 25, "cldemote"},
    {0x00000007, 0, ECX, 27, "movdiri"},
    {0x00000007, 0, ECX, 28, "movdir64b"},
    {0x00000007, 0, ECX, 29, "enqcmd"},
    {0x00000007, 0, ECX, 30, "sgx_lc"},

    {0x80000007, 0, EBX, 0, "overflow_recov"},
    {0x80000007, 0, EBX, 1, "succor"},
    {0x80000007, 0, EBX, 3, "smca"},

    {0x00000007, 0, EDX, 2, "avx512_4vnniw"},
    {0x00000007, 0, EDX, 3, "avx512_4fmaps"},
    {0x00000007, 0, EDX, 4, "fsrm"},
    {0x00000007, 0, EDX, 8, "avx512_vp2intersect"},
    {0x00000007, 0, EDX, 10, "md_clear"},
    {0x00000007, 0, EDX, 14, "serialize"},
    {0x00000007, 0, EDX, 15, "hybrid_cpu"},
    {0x00000007, 0, EDX, 16, "tsxldtrk"},
    {0x00000007, 0, EDX, 18, "pconfig"},
    {0x00000007, 0, EDX, 19, "arch_lbr"},
    {0x00000007, 0, EDX, 20, "ibt"},
    {0x00000007, 0, EDX, 22, "amx_bf16"},
    {0x00000007, 0, EDX, 23, "avx512_fp16"},
    {0x00000007, 0, EDX, 24, "amx_tile"},
    {0x00000007, 0, EDX, 25, "amx_int8"},
    {0x00000007, 0, EDX, 28, "flush_l1d"},
    {0x00000007, 0, EDX, 29, "arch_capabilities"},
};

std::uint32_t RegisterValue(const CpuidRegisters& r, CpuidRegister reg) {
    switch (reg) {
        case CpuidRegister::Eax: return r.eax;
        case CpuidRegister::Ebx: return r.ebx;
        case CpuidRegister::Ecx: return r.ecx;
        case CpuidRegister::Edx: return r.edx;
    }
    return 0;
}

// Hypervisor signatures (40000000h EBX, ECX, EDX) as the hypervisors
// document them.
struct HypervisorRow {
    std::string_view signature;
    std::string_view name;
};

constexpr HypervisorRow kHypervisors[] = {
    {"KVMKVMKVM", "KVM"},
    {"Linux KVM Hv", "KVM (Hyper-V interface)"},
    {"Microsoft Hv", "Microsoft Hyper-V"},
    {"VMwareVMware", "VMware"},
    {"XenVMMXenVMM", "Xen"},
    {"TCGTCGTCGTCG", "QEMU (TCG)"},
    {"VBoxVBoxVBox", "VirtualBox"},
    {"bhyve bhyve ", "bhyve"},
    {"ACRNACRNACRN", "ACRN"},
};

}  // namespace

std::span<const FeatureFlagRow> FeatureFlagTable() { return kFlags; }

std::vector<std::string> ReportedFeatureFlags(const CpuidSource& source) {
    std::vector<std::string> names;
    if (!source.Available()) return names;
    const std::uint32_t max_basic = source.Query(0, 0).eax;
    const std::uint32_t highest = source.Query(0x80000000u, 0).eax;
    const std::uint32_t max_extended = (highest & 0xFFFF0000u) == 0x80000000u ? highest : 0;
    const std::uint32_t leaf7_subleaves = max_basic >= 7 && max_basic < 0x80000000u ? source.Query(7, 0).eax : 0;
    const bool svm = max_extended >= 0x80000001u && (source.Query(0x80000001u, 0).ecx & (1u << 2)) != 0;
    std::optional<std::pair<std::pair<std::uint32_t, std::uint32_t>, CpuidRegisters>> last;
    auto reported = [&](const FeatureFlagRow& row) {
        if (row.leaf < 0x80000000u) {
            if (max_basic >= 0x80000000u || row.leaf > max_basic) return false;
            if (row.leaf == 7 && row.subleaf > leaf7_subleaves) return false;
        } else {
            if (row.leaf > max_extended) return false;
            if (row.leaf == 0x8000000Au && !svm) return false;
        }
        // The rows come grouped by leaf: each leaf is asked once per group
        // (in a virtual machine every CPUID is a trip to the hypervisor).
        if (!last || last->first != std::pair{row.leaf, row.subleaf}) {
            last.emplace(std::pair{row.leaf, row.subleaf}, source.Query(row.leaf, row.subleaf));
        }
        return (RegisterValue(last->second, row.reg) >> row.bit & 1u) != 0;
    };
    for (const FeatureFlagRow& row : kFlags) {
        if (!row.page_mark && reported(row)) names.emplace_back(row.name);
    }
    return names;
}

std::string_view HypervisorName(std::string_view signature) {
    for (const HypervisorRow& row : kHypervisors) {
        if (row.signature == signature) return row.name;
    }
    return {};
}

std::optional<Hypervisor> HypervisorOf(const CpuidSource& source) {
    if (!source.Available()) return std::nullopt;
    if (source.Query(0, 0).eax < 1 || (source.Query(1, 0).ecx & (1u << 31)) == 0) return std::nullopt;
    const CpuidRegisters r = source.Query(0x40000000u, 0);
    Hypervisor hypervisor;
    for (const std::uint32_t reg : {r.ebx, r.ecx, r.edx}) {
        for (int byte = 0; byte < 4; ++byte) hypervisor.signature.push_back(static_cast<char>((reg >> (8 * byte)) & 0xFF));
    }
    if (const std::size_t end = hypervisor.signature.find('\0'); end != std::string::npos) {
        hypervisor.signature.resize(end);
    }
    const std::string_view known = HypervisorName(hypervisor.signature);
    if (!known.empty()) {
        hypervisor.name = std::string(known);
    } else {
        // A signature the program does not know is shown as it is, its
        // blanks at either end and any control characters left out.
        std::string shown;
        for (const char c : hypervisor.signature) {
            const auto b = static_cast<unsigned char>(c);
            shown += b < 0x20 || b == 0x7F ? ' ' : c;
        }
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        while (!shown.empty() && shown.front() == ' ') shown.erase(shown.begin());
        hypervisor.name = shown.empty() ? "unknown" : shown;
    }
    return hypervisor;
}

}  // namespace quintrel
