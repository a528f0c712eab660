#include "cli/recording.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "cli/text.h"
#include "cpuinfo/cpuid_recorder.h"
#include "cpuinfo/processor_page.h"

namespace quintrel {
namespace {

std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// The page of the recorded processor, without this machine's clock or
// version line: only its names are read.
ProcessorPage RecordedPage(const RecordedCpuid& recording) {
    ScopedCpuidSource source(recording);
    PageSources sources;
    sources.measure_clock = [](std::int32_t) { return 0.0f; };
    sources.decimal_separator = [] { return '.'; };
    return FilledProcessorPage(sources);
}

}  // namespace

RecordedCpuid RecordProcessor(const std::string& version, const std::string& date) {
    RecordedCpuid recording = RecordCpuid(CurrentCpuidSource());
    if (!recording.Available()) {
        throw std::runtime_error("this processor has no CPUID instruction: there is nothing to record");
    }
    const ProcessorPage page = RecordedPage(recording);
    char signature[16];
    std::snprintf(signature, sizeof signature, "%07X", recording.Query(1, 0).eax);

    // Comments are single lines of text: DisplayText turns control bytes of
    // the vendor or brand string into "?".
    const std::string vendor = DisplayText(page.Panel("Panel10").caption);
    const std::string brand = DisplayText(Trimmed(page.Panel("Panel23").caption));
    const std::string name = DisplayText(page.Panel("Panel11").caption);
    const std::string codename = DisplayText(page.Panel("Panel12").caption);

    RecordedCpuid out;
    out.AddComment("processor: " + vendor + signature + (brand.empty() ? "" : " -- " + brand));
    out.AddComment("identified as: " + (name.empty() ? std::string("(no name)") : name) +
                   (codename.empty() ? "" : ", codename " + codename));
    out.AddComment("recorded by quintrel-cli " + version + " on " + date +
                   " (UTC): every standard and extended leaf up to the highest reported, with sub-leaves");
    for (const auto& [key, answer] : recording.Answers()) out.Set(key.first, key.second, answer);
    return out;
}

std::string TodayUtc() {
    using namespace std::chrono;
    const year_month_day day{floor<days>(system_clock::now())};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace quintrel
