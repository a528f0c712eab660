/*
 * Records the current processor's CPUID answers for later loading. It first reads every answer
 * from the current source and identifies the processor from that reading. It then builds a new
 * recording with three header comments (processor, identification, tool version and date) and
 * copies each answer in. TodayUtc supplies the date text for the header.
 */
#include "cli/recording.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "cli/text.h"
#include "cpuinfo/cpuid_recorder.h"
#include "cpuinfo/identify.h"
#include "text/ansi_text.h"

namespace quintrel {

RecordedCpuid RecordProcessor(const std::string& version, const std::string& date) {
    // The reading is taken first, because identification and the copied answers both come from it.
    // An unavailable reading means the processor has no CPUID instruction.
    RecordedCpuid recording = RecordCpuid(CurrentCpuidSource());
    if (!recording.Available()) {
        throw std::runtime_error("this processor has no CPUID instruction: there is nothing to record");
    }
    const Identification id = Identify(recording);
    const std::string signature = SignatureTextOf(id);

    // Comments are single lines of text: DisplayText turns control bytes of
    // the vendor or brand string into "?".
    const std::string vendor = DisplayText(id.vendor);
    const std::string brand = DisplayText(Trimmed(id.brand));
    const std::string name = DisplayText(ProcessorNameOf(id));
    const std::string codename = DisplayText(CodenameOf(id));

    // A separate, new recording, so the header comments are added before any answer is copied in.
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
    // Flooring system_clock to whole days gives the calendar day of Unix time, which is UTC
    // whatever the local time zone.
    const year_month_day day{floor<days>(system_clock::now())};
    // "YYYY-MM-DD" needs ten characters plus the terminator, which fits in 16 for any four-digit
    // year.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

}  // namespace quintrel
