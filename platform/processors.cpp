#include "platform/processors.h"

#include <unistd.h>

#include <charconv>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace quintrel {
namespace {

// More processors than any machine has: a damaged list cannot make the
// reader walk millions of directories.
constexpr unsigned kMaxProcessors = 65536;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// The processors a CPU list such as "0-3,6" names; nothing when it is
// malformed or names too many.
std::optional<std::vector<unsigned>> CpuNumbers(std::string_view list) {
    list = Trimmed(list);
    if (list.empty()) return std::nullopt;
    std::vector<unsigned> cpus;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        unsigned first = 0;
        const auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), first);
        if (ec != std::errc()) return std::nullopt;
        unsigned last = first;
        if (p != item.data() + item.size()) {
            if (*p != '-') return std::nullopt;
            const auto [q, ec2] = std::from_chars(p + 1, item.data() + item.size(), last);
            if (ec2 != std::errc() || q != item.data() + item.size() || last < first) return std::nullopt;
        }
        if (last >= kMaxProcessors || cpus.size() + (last - first) >= kMaxProcessors) return std::nullopt;
        for (unsigned cpu = first; cpu <= last; ++cpu) cpus.push_back(cpu);
    }
    return cpus;
}

}  // namespace

ProcessorCounts CountProcessors(const std::filesystem::path& root) {
    ProcessorCounts counts;
    const std::string base = "/sys/devices/system/cpu/";
    std::optional<std::vector<unsigned>> online;
    if (const auto list = ReadTextFile(UnderRoot(root, base + "online"))) online = CpuNumbers(*list);
    if (!online) {
        if (root == "/") {
            const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
            if (n > 0) counts.logical = static_cast<std::uint32_t>(n);
        }
        return counts;
    }
    counts.logical = static_cast<std::uint32_t>(online->size());
    // The logical processors of one core list the same siblings; each core
    // counts once. Older kernels name the list thread_siblings_list.
    std::set<std::string> cores;
    for (const unsigned cpu : *online) {
        const std::string topology = base + "cpu" + std::to_string(cpu) + "/topology/";
        std::optional<std::string> siblings = ReadTextFile(UnderRoot(root, topology + "core_cpus_list"));
        if (!siblings) siblings = ReadTextFile(UnderRoot(root, topology + "thread_siblings_list"));
        if (!siblings || Trimmed(*siblings).empty()) return counts;
        cores.insert(std::string(Trimmed(*siblings)));
    }
    counts.cores = static_cast<std::uint32_t>(cores.size());
    return counts;
}

}  // namespace quintrel
