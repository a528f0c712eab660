/*
 * Reads, checks and writes run files, which are JSON documents. Loading by path checks the file's
 * status and opens it. The stream overload reads at most one byte past the size limit.
 * ParseRunFile rejects oversized or blank text, parses it with nlohmann::json and may unwrap a
 * "benchmark" member before handing it to Check. Check fills a RunRecord member by member and
 * raises Invalid at the first fault; ParseRunFile turns that into a RunFileError that carries the
 * file name. The record holds Windows-1252 text, so every text is converted from UTF-8 on reading
 * and back to UTF-8 by FormatRunFile, whose output SaveRunFile hands to WriteFileReplacing.
 */
#include "run/run_file.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>
#include <tuple>

#include <nlohmann/json.hpp>

#include "text/ansi_text.h"
#include "platform/atomic_file.h"

namespace quintrel {
namespace {

using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;

// A fault found while checking a document; the caller adds the file name.
struct Invalid {
    // The reason alone, such as "clock.core_mhz: missing"; only ParseRunFile catches Invalid, and
    // it prefixes the file name there.
    std::string reason;
};

// Every check below reports through this throw, so Check either returns a fully checked record or
// none at all.
[[noreturn]] void Fail(std::string reason) { throw Invalid{std::move(reason)}; }

// All three numeric kinds read "a number", so a message does not depend on whether the parser
// stored 5 as signed, unsigned or floating.
const char* KindOf(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::string: return "a text";
        case json::value_t::boolean: return "true/false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

// A text member, at most kMaxRunTextLength characters; "" when absent and
// optional.
std::string TextMember(const json& object, const std::string& where, const char* key, bool required) {
    // A null member counts as absent, so a required text given as null fails with "missing" rather
    // than a type message.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) Fail(where + key + ": missing");
        return {};
    }
    if (!it->is_string()) Fail(where + key + ": expected a text, found " + KindOf(*it));
    const std::string& utf8 = it->get_ref<const std::string&>();
    // Rejects on byte count alone before converting; with a limit of 100, a 401-byte text fails
    // here, while a 300-byte text goes on to the character check below.
    if (utf8.size() > kMaxRunTextLength * 4) Fail(where + key + ": text too long");
    std::string ansi = Utf8ToWindows1252(utf8);
    // The limit counts characters of the converted text, one byte each in Windows-1252.
    if (ansi.size() > kMaxRunTextLength) {
        Fail(where + key + ": text too long (" + std::to_string(ansi.size()) + " characters, at most " +
             std::to_string(kMaxRunTextLength) + ")");
    }
    return ansi;
}

// Six significant digits keep messages short: 0.5 prints "0.5" and 1234567 prints "1.23457e+06".
std::string Figure(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A number member within [low, high]; nullopt when absent or null.
std::optional<double> NumberMember(const json& object, const std::string& where, const char* key, double low,
                                   double high) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) Fail(where + key + ": expected a number, found " + KindOf(*it));
    // Whole numbers in the document are accepted here as well and read as doubles.
    const double value = it->get<double>();
    // The isfinite test is needed because comparisons with NaN are all false, so the two bounds
    // alone would let NaN pass.
    if (!std::isfinite(value) || value < low || value > high) {
        Fail(where + key + ": " + Figure(value) + " is out of range (" + Figure(low) + " to " + Figure(high) + ")");
    }
    return value;
}

// A whole number within [low, high], or nullopt when absent or null; 3.0 is stored as a floating
// number and so fails as "not a whole number".
std::optional<std::int64_t> IntegerMember(const json& object, const std::string& where, const char* key,
                                          std::int64_t low, std::int64_t high) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer()) Fail(where + key + ": expected a whole number, found " + KindOf(*it));
    // A value above high is refused here while still unsigned, because reading
    // 18446744073709551615 as int64_t would give a negative number that the bounds below might
    // accept.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
        Fail(where + key + ": " + std::to_string(it->get<std::uint64_t>()) + " is out of range");
    }
    const std::int64_t value = it->get<std::int64_t>();
    if (value < low || value > high) {
        Fail(where + key + ": " + std::to_string(value) + " is out of range (" + std::to_string(low) + " to " +
             std::to_string(high) + ")");
    }
    return value;
}

// Unlike the text and number members, a null here is not absent: it fails as "expected an object,
// found null". Messages carry no prefix because only top-level members are looked up this way.
const json& ObjectMember(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) Fail(std::string(key) + ": missing");
    if (!it->is_object()) Fail(std::string(key) + ": expected an object, found " + KindOf(*it));
    return *it;
}

// From 1 to 64 ASCII letters, digits or underscores: "mmx_add" passes, while "mmx-add" and ""
// fail.
bool IsKernelName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// "2026-12-12", optionally followed by a time.
bool IsDate(std::string_view date) {
    // Only the shape of the first ten characters is tested, with digits everywhere except '-' at
    // positions 4 and 7; whatever follows, up to 32 characters in all, is kept as written.
    if (date.size() < 10 || date.size() > 32) return false;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if ((i == 4 || i == 7) ? date[i] != '-' : !digit) return false;
    }
    return true;
}

// The optional list "forms": per form its id, family, mnemonic, operands,
// whether it ran, and latency and throughput with their spread.
void CheckForms(const json& document, RunRecord& run) {
    const auto forms = document.find("forms");
    // A file without forms, or with "forms": null, leaves run.forms empty.
    if (forms == document.end() || forms->is_null()) return;
    if (!forms->is_array()) Fail(std::string("forms: expected a list, found ") + KindOf(*forms));
    if (forms->size() > kMaxRunForms) {
        Fail("forms: " + std::to_string(forms->size()) + " entries (at most " + std::to_string(kMaxRunForms) + ")");
    }
    // Ids are compared after conversion to Windows-1252; each one must occur once.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < forms->size(); ++i) {
        const json& entry = (*forms)[i];
        std::string where = "forms[" + std::to_string(i) + "]";
        if (!entry.is_object()) Fail(where + ": expected an object, found " + KindOf(entry));
        FormRecord form;
        form.form = TextMember(entry, where + ".", "form", true);
        where += " (" + form.form + ")";
        // The second entry with an id already seen fails; from here on, messages name the form as
        // well as its index.
        if (!seen.insert(form.form).second) Fail(where + ": listed twice");
        form.family = TextMember(entry, where + ".", "family", false);
        form.mnemonic = TextMember(entry, where + ".", "mnemonic", false);
        form.operands = TextMember(entry, where + ".", "operands", false);
        const auto ran = entry.find("ran");
        // "ran" is required and must be true or false; a 0 or 1 is refused.
        if (ran == entry.end() || !ran->is_boolean()) Fail(where + ".ran: expected true or false");
        form.ran = ran->get<bool>();
        // Both figures go through the same three checks, through pointers into the FormRecord, so
        // latency and throughput cannot drift apart in their rules.
        for (const auto& [key, figure, low, high] :
             {std::tuple{"latency", &form.latency, &form.latency_min, &form.latency_max},
              std::tuple{"throughput", &form.throughput, &form.throughput_min, &form.throughput_max}}) {
            const std::string name(key);
            *figure = NumberMember(entry, where + ".", key, 0, kMaxRunCycles);
            *low = NumberMember(entry, where + ".", (name + "_min").c_str(), 0, kMaxRunCycles);
            *high = NumberMember(entry, where + ".", (name + "_max").c_str(), 0, kMaxRunCycles);
            // A form that did not run may carry no figure at all, not even a lone _min or _max.
            if (!form.ran && (*figure || *low || *high)) Fail(where + ": a form that did not run has no figures");
            if (form.ran && !*figure) Fail(where + "." + name + ": missing for a form that ran");
            // When this line is reached with a bound present, the figure is present too, because
            // the line above has already failed any form without a run. Example: latency 2.0 with
            // latency_min 2.5 fails, and with latency_max 1.5 fails as well.
            if ((*low && *low > **figure) || (*high && *high < **figure)) {
                Fail(where + "." + name + ": the spread does not hold the figure");
            }
        }
        // Forms are kept in file order.
        run.forms.push_back(std::move(form));
    }
}

// The checks run in a fixed order: format, version, top-level members, processor, clock, kernels
// and then forms. The first fault in that order is the one reported.
RunRecord Check(const json& document) {
    if (!document.is_object()) Fail("not a run file: the document is not a JSON object");
    const auto format = document.find("format");
    // "format" must be a text equal to kRunFileFormat; anything else is reported as not a run
    // file.
    if (format == document.end() || !format->is_string() || format->get_ref<const std::string&>() != kRunFileFormat) {
        Fail("not a run file (it lacks \"format\": \"" + std::string(kRunFileFormat) + "\")");
    }
    RunRecord run;
    // Versions below kRunFileVersion are read, and those above it are refused. The bound of
    // 1,000,000 only keeps the figure sane.
    const std::optional<std::int64_t> version = IntegerMember(document, "", "version", 1, 1'000'000);
    if (!version) Fail("version: missing");
    if (*version > kRunFileVersion) {
        Fail("format version " + std::to_string(*version) + " is newer than this program reads (up to " +
             std::to_string(kRunFileVersion) + "): a later Quintrel wrote it");
    }
    run.version = static_cast<int>(*version);
    run.program = TextMember(document, "", "program", false);
    run.program_version = TextMember(document, "", "program_version", false);
    run.date = TextMember(document, "", "date", true);
    // "date" is the only required top-level text, and it must pass IsDate.
    if (!IsDate(run.date)) Fail("date: \"" + run.date + "\" is not a date (expected 2026-12-31 or 2026-12-31T23:59:59Z)");
    // An absent or null "runs" counts as 1.
    run.runs = static_cast<int>(IntegerMember(document, "", "runs", 1, kMaxRunRepeats).value_or(1));
    // The two flags default differently when absent or null: priority_raised counts as true and
    // busy as false.
    for (const auto& [key, flag, absent] : {std::tuple{"priority_raised", &run.priority_raised, true},
                                            std::tuple{"busy", &run.busy, false}}) {
        const auto it = document.find(key);
        if (it == document.end() || it->is_null()) {
            *flag = absent;
        } else if (!it->is_boolean()) {
            Fail(std::string(key) + ": expected true or false");
        } else {
            *flag = it->get<bool>();
        }
    }

    // When absent, logical_processor keeps whatever the RunRecord starts with.
    if (const std::optional<std::int64_t> processor = IntegerMember(document, "", "logical_processor", 0, 1'000'000)) {
        run.logical_processor = static_cast<int>(*processor);
    }
    run.core_type = TextMember(document, "", "core_type", false);
    if (const auto warnings = document.find("measurement_warnings");
        warnings != document.end() && !warnings->is_null()) {
        // Each warning must be a text of at most four times kMaxRunTextLength bytes; it is stored
        // converted to Windows-1252.
        if (!warnings->is_array()) Fail(std::string("measurement_warnings: expected a list, found ") + KindOf(*warnings));
        if (warnings->size() > kMaxRunKernels) Fail("measurement_warnings: too many entries");
        for (std::size_t i = 0; i < warnings->size(); ++i) {
            const json& warning = (*warnings)[i];
            if (!warning.is_string()) {
                Fail("measurement_warnings[" + std::to_string(i) + "]: expected a text, found " + KindOf(warning));
            }
            const std::string& utf8 = warning.get_ref<const std::string&>();
            if (utf8.size() > 4 * kMaxRunTextLength) Fail("measurement_warnings[" + std::to_string(i) + "]: text too long");
            run.measurement_warnings.push_back(Utf8ToWindows1252(utf8));
        }
    }

    // The processor object is required, and vendor is its only required text.
    const json& processor = ObjectMember(document, "processor");
    run.processor.vendor = TextMember(processor, "processor.", "vendor", true);
    run.processor.signature = TextMember(processor, "processor.", "signature", false);
    run.processor.brand = TextMember(processor, "processor.", "brand", false);
    run.processor.name = TextMember(processor, "processor.", "name", false);
    run.processor.codename = TextMember(processor, "processor.", "codename", false);
    run.processor.microarchitecture = TextMember(processor, "processor.", "microarchitecture", false);
    run.processor.hypervisor = TextMember(processor, "processor.", "hypervisor", false);

    const json& clock = ObjectMember(document, "clock");
    // A MHz figure may be absent, but when given it must be at least 0.001, so a 0 fails.
    run.clock.core_mhz = NumberMember(clock, "clock.", "core_mhz", 0.001, kMaxRunMhz);
    run.clock.tsc_mhz = NumberMember(clock, "clock.", "tsc_mhz", 0.001, kMaxRunMhz);
    // The tick rate is capped at kMaxRunMhz million ticks per second, matching the MHz limit
    // above.
    run.clock.tsc_per_second =
        IntegerMember(clock, "clock.", "tsc_per_second", 0, static_cast<std::int64_t>(kMaxRunMhz * 1e6));
    run.clock.cycle_source = TextMember(clock, "clock.", "cycle_source", true);
    // cycle_source is required and must be one of the four known sources.
    if (run.clock.cycle_source != kCycleSourceCoreClock && run.clock.cycle_source != kCycleSourceCalibrated &&
        run.clock.cycle_source != kCycleSourceCycleCounter && run.clock.cycle_source != kCycleSourceCounterTicks) {
        Fail("clock.cycle_source: unknown source \"" + run.clock.cycle_source + "\"");
    }

    // "kernels" is required and must be a list; an empty list passes.
    const auto kernels = document.find("kernels");
    if (kernels == document.end()) Fail("kernels: missing");
    if (!kernels->is_array()) Fail(std::string("kernels: expected a list, found ") + KindOf(*kernels));
    if (kernels->size() > kMaxRunKernels) {
        Fail("kernels: " + std::to_string(kernels->size()) + " entries (at most " + std::to_string(kMaxRunKernels) +
             ")");
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < kernels->size(); ++i) {
        const json& entry = (*kernels)[i];
        std::string where = "kernels[" + std::to_string(i) + "]";
        if (!entry.is_object()) Fail(where + ": expected an object, found " + KindOf(entry));
        KernelRecord kernel;
        kernel.kernel = TextMember(entry, where + ".", "kernel", true);
        if (!IsKernelName(kernel.kernel)) Fail(where + ".kernel: \"" + kernel.kernel + "\" is not a kernel name");
        where += " (" + kernel.kernel + ")";
        // Duplicates are found by name after the name check, so messages from here on name the
        // kernel.
        if (!seen.insert(kernel.kernel).second) Fail(where + ": listed twice");
        kernel.family = TextMember(entry, where + ".", "family", false);
        kernel.label = TextMember(entry, where + ".", "label", false);
        const auto ran = entry.find("ran");
        if (ran == entry.end() || !ran->is_boolean()) Fail(where + ".ran: expected true or false");
        kernel.ran = ran->get<bool>();
        kernel.cycles = NumberMember(entry, where + ".", "cycles", 0, kMaxRunCycles);
        kernel.cycles_min = NumberMember(entry, where + ".", "cycles_min", 0, kMaxRunCycles);
        kernel.cycles_max = NumberMember(entry, where + ".", "cycles_max", 0, kMaxRunCycles);
        kernel.ticks = NumberMember(entry, where + ".", "ticks", 0, kMaxRunCycles);
        // This counts the raw figures only; the spread members are checked on their own below.
        const bool any = kernel.cycles || kernel.cycles_min || kernel.cycles_max || kernel.ticks;
        if (!kernel.ran && any) Fail(where + ": a kernel that did not run has no figures");
        // A kernel that ran needs at least cycles or ticks; ticks alone are enough.
        if (kernel.ran && !kernel.cycles && !kernel.ticks) Fail(where + ": a kernel that ran needs cycles or ticks");
        // Because of this rule, the two checks below may dereference cycles whenever a bound is
        // present. Example: cycles 4.0 with min 3.5 and max 4.2 passes, and min 4.5 fails.
        if ((kernel.cycles_min || kernel.cycles_max) && !kernel.cycles) {
            Fail(where + ": cycles_min and cycles_max need cycles");
        }
        if (kernel.cycles_min && *kernel.cycles_min > *kernel.cycles) {
            Fail(where + ": cycles_min " + Figure(*kernel.cycles_min) + " is above cycles " + Figure(*kernel.cycles));
        }
        if (kernel.cycles_max && *kernel.cycles_max < *kernel.cycles) {
            Fail(where + ": cycles_max " + Figure(*kernel.cycles_max) + " is below cycles " + Figure(*kernel.cycles));
        }
        kernel.spread_low = NumberMember(entry, where + ".", "spread_low", 0, kMaxRunCycles);
        kernel.spread_high = NumberMember(entry, where + ".", "spread_high", 0, kMaxRunCycles);
        // The spread needs cycles and both ends, with low not above high. Unlike cycles_min and
        // cycles_max, it is not required to contain cycles.
        if ((kernel.spread_low || kernel.spread_high) && !kernel.cycles) Fail(where + ": a spread needs cycles");
        if (kernel.spread_low.has_value() != kernel.spread_high.has_value()) {
            Fail(where + ": spread_low and spread_high go together");
        }
        if (kernel.spread_low && *kernel.spread_low > *kernel.spread_high) {
            Fail(where + ": spread_low " + Figure(*kernel.spread_low) + " is above spread_high " +
                 Figure(*kernel.spread_high));
        }
        // The cap is 2^40 samples, or 1,099,511,627,776.
        constexpr std::int64_t kMaxSamples = std::int64_t{1} << 40;
        kernel.samples = IntegerMember(entry, where + ".", "samples", 0, kMaxSamples);
        kernel.left_out = IntegerMember(entry, where + ".", "left_out", 0, kMaxSamples);
        // left_out is compared with samples only when both are given.
        if (kernel.left_out && kernel.samples && *kernel.left_out > *kernel.samples) {
            Fail(where + ": left_out " + std::to_string(*kernel.left_out) + " is more than the " +
                 std::to_string(*kernel.samples) + " samples");
        }
        kernel.note = TextMember(entry, where + ".", "note", false);
        run.kernels.push_back(std::move(kernel));
    }
    // Forms are checked after every kernel, so a kernel fault is reported first.
    CheckForms(document, run);
    return run;
}

// An absent figure is written as null, which the reader treats as absent, so a figure that is
// absent stays absent when a file is written and read back.
ordered_json Nullable(const std::optional<double>& value) { return value ? ordered_json(*value) : ordered_json(nullptr); }

}  // namespace

// A linear search that returns the first entry with the name, or nullptr; Check keeps names
// unique.
const KernelRecord* RunRecord::Find(std::string_view kernel) const {
    for (const KernelRecord& entry : kernels) {
        if (entry.kernel == kernel) return &entry;
    }
    return nullptr;
}

const KernelRecord* RunRecord::Find(KernelId id) const {
    // The id is mapped to its kernel name through FindKernel; the result is nullptr when the id is
    // unknown or the run has no entry of that name.
    const KernelEntry* entry = FindKernel(id);
    return entry != nullptr ? Find(entry->name) : nullptr;
}

std::optional<double> RunRecord::Cycles(KernelId id) const {
    const KernelRecord* entry = Find(id);
    // The result is nullopt for a kernel that is absent or did not run, and also for one that ran
    // with ticks only, since its cycles are empty.
    if (entry == nullptr || !entry->ran) return std::nullopt;
    return entry->cycles;
}

// A one-line title for a run: the brand, or else the name with the codename, or else the vendor,
// or else "unnamed run". Leading and trailing spaces are dropped before each test.
std::string RunTitle(const RunRecord& run, std::size_t width) {
    auto trimmed = [](std::string text) {
        while (!text.empty() && text.front() == ' ') text.erase(text.begin());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        // One line: control characters would break a legend or a table.
        for (char& c : text) {
            const auto b = static_cast<unsigned char>(c);
            // Bytes from 0x80 up are left alone, since the text is Windows-1252.
            if (b < 0x20 || b == 0x7F) c = '?';
        }
        return text;
    };
    std::string title = trimmed(run.processor.brand);
    if (title.empty()) {
        title = trimmed(run.processor.name);
        const std::string codename = trimmed(run.processor.codename);
        if (!codename.empty()) title += (title.empty() ? "" : " ") + codename;
    }
    if (title.empty()) title = trimmed(run.processor.vendor);
    if (title.empty()) title = "unnamed run";
    // Runs of the same make differ mostly in their model number: keep the
    // end, drop the middle.
    if (width >= 8 && title.size() > width) {
        // With width 20: tail 8 and head 9, so 9 + 3 + 8 = 20 characters. A width below 8 is never
        // cut.
        const std::size_t tail = (width - 3) / 2;
        const std::size_t head = width - 3 - tail;
        title = title.substr(0, head) + "..." + title.substr(title.size() - tail);
    }
    return title;
}

RunFileError::RunFileError(const std::string& file, const std::string& reason)
    : std::runtime_error(file + ": " + reason), file_(file), reason_(reason) {}

// Every kernel and clock member is written, absent ones as null or "". The version written is
// always kRunFileVersion, not run.version, so a file that is read and saved again is saved at the
// current version.
std::string FormatRunFile(const RunRecord& run) {
    // Record texts are Windows-1252, and the file is UTF-8.
    auto utf8 = [](const std::string& ansi) { return Windows1252ToUtf8(ansi); };
    ordered_json kernels = ordered_json::array();
    for (const KernelRecord& k : run.kernels) {
        kernels.push_back(ordered_json{{"kernel", utf8(k.kernel)},
                                       {"family", utf8(k.family)},
                                       {"label", utf8(k.label)},
                                       {"ran", k.ran},
                                       {"cycles", Nullable(k.cycles)},
                                       {"cycles_min", Nullable(k.cycles_min)},
                                       {"cycles_max", Nullable(k.cycles_max)},
                                       {"ticks", Nullable(k.ticks)},
                                       {"spread_low", Nullable(k.spread_low)},
                                       {"spread_high", Nullable(k.spread_high)},
                                       {"samples", k.samples ? ordered_json(*k.samples) : ordered_json(nullptr)},
                                       {"left_out", k.left_out ? ordered_json(*k.left_out) : ordered_json(nullptr)},
                                       {"note", utf8(k.note)}});
    }
    // ordered_json keeps the members in the order they are listed here, so the files read in a
    // stable order.
    const ordered_json document{
        {"format", kRunFileFormat},
        {"version", kRunFileVersion},
        {"program", utf8(run.program)},
        {"program_version", utf8(run.program_version)},
        {"date", utf8(run.date)},
        {"processor", ordered_json{{"vendor", utf8(run.processor.vendor)},
                                   {"signature", utf8(run.processor.signature)},
                                   {"brand", utf8(run.processor.brand)},
                                   {"name", utf8(run.processor.name)},
                                   {"codename", utf8(run.processor.codename)},
                                   {"microarchitecture", utf8(run.processor.microarchitecture)},
                                   {"hypervisor", utf8(run.processor.hypervisor)}}},
        {"clock", ordered_json{{"core_mhz", Nullable(run.clock.core_mhz)},
                               {"tsc_mhz", Nullable(run.clock.tsc_mhz)},
                               {"tsc_per_second", run.clock.tsc_per_second ? ordered_json(*run.clock.tsc_per_second)
                                                                           : ordered_json(nullptr)},
                               {"cycle_source", utf8(run.clock.cycle_source)}}},
        {"runs", run.runs},
        {"priority_raised", run.priority_raised},
        {"busy", run.busy},
        {"logical_processor", run.logical_processor ? ordered_json(*run.logical_processor) : ordered_json(nullptr)},
        {"core_type", utf8(run.core_type)},
        {"measurement_warnings", [&] {
             ordered_json list = ordered_json::array();
             for (const std::string& warning : run.measurement_warnings) list.push_back(utf8(warning));
             return list;
         }()},
        {"kernels", std::move(kernels)},
    };
    // The "forms" member is written only when there are forms; the reader treats its absence as an
    // empty list.
    if (run.forms.empty()) return document.dump(2) + "\n";
    // The document is const, so the forms are added to a copy.
    ordered_json with_forms = document;
    ordered_json forms = ordered_json::array();
    for (const FormRecord& f : run.forms) {
        forms.push_back(ordered_json{{"form", utf8(f.form)},
                                     {"family", utf8(f.family)},
                                     {"mnemonic", utf8(f.mnemonic)},
                                     {"operands", utf8(f.operands)},
                                     {"ran", f.ran},
                                     {"latency", Nullable(f.latency)},
                                     {"latency_min", Nullable(f.latency_min)},
                                     {"latency_max", Nullable(f.latency_max)},
                                     {"throughput", Nullable(f.throughput)},
                                     {"throughput_min", Nullable(f.throughput_min)},
                                     {"throughput_max", Nullable(f.throughput_max)}});
    }
    with_forms["forms"] = std::move(forms);
    return with_forms.dump(2) + "\n";
}

// Text to record. Every fault, from size, syntax or checking, comes out as a RunFileError that
// names the file.
RunRecord ParseRunFile(std::string_view text, const std::string& name) {
    if (text.size() > kMaxRunFileBytes) {
        throw RunFileError(name, "too large for a run file (" + std::to_string(text.size()) + " bytes, at most " +
                                     std::to_string(kMaxRunFileBytes) + ")");
    }
    // Text that is only blanks is reported as an empty file rather than as a syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) throw RunFileError(name, "empty file");
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& error) {
        // A fault at or past the last byte means the document ended mid-value, as in a file cut
        // short.
        if (error.byte >= text.size()) {
            throw RunFileError(name, "the file ends too early: it is cut short, or not a run file");
        }
        throw RunFileError(name, "not a run file: not JSON (syntax error at byte " + std::to_string(error.byte) + ")");
    } catch (const json::out_of_range&) {
        // "1e400": JSON allows it, no double holds it.
        throw RunFileError(name, "not a run file: it holds a number beyond any range (too many digits)");
    } catch (const json::exception& error) {
        throw RunFileError(name, std::string("not a run file: ") + error.what());
    }
    try {
        // quintrel-cli --benchmark --json writes its run file as "benchmark"
        // inside its document.
        if (document.is_object() && !document.contains("format")) {
            const auto benchmark = document.find("benchmark");
            if (benchmark != document.end() && benchmark->is_object() && benchmark->contains("format")) {
                return Check(*benchmark);
            }
        }
        return Check(document);
    } catch (const Invalid& invalid) {
        throw RunFileError(name, invalid.reason);
    } catch (const json::exception& error) {
        // A type the checks above let through; should not happen.
        throw RunFileError(name, std::string("invalid run file (") + error.what() + ")");
    }
}

RunRecord LoadRunFile(const std::filesystem::path& path) {
    // Status is checked first so that a missing path, a directory or an unreadable name each get
    // their own message.
    const std::string name = path.string();
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A name that cannot be looked up for another reason than its absence
    // (a chain of links that goes round, a folder the user may not enter)
    // says so: "no such file" would send the user looking for a typing error.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        std::string reason = error.message();
        // The first letter is lowered so the system message reads on after "name: ".
        if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        throw RunFileError(name, reason);
    }
    // A path through something that is not a folder is reported like an absent one: "no such
    // file".
    if (error || !std::filesystem::exists(status)) throw RunFileError(name, "no such file");
    if (std::filesystem::is_directory(status)) throw RunFileError(name, "is a directory, not a run file");
    // Binary mode passes the bytes to the parser as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RunFileError(name, "cannot be read");
    return LoadRunFile(in, name);
}

// Reads from any stream, at most kMaxRunFileBytes + 1 bytes, and parses the text under the given
// name.
RunRecord LoadRunFile(std::istream& in, const std::string& name) {
    // Read at most one byte past the limit: a device or a huge file is not
    // read to its end.
    std::string text(kMaxRunFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is an error: a short read sets eof and fail, which is the normal end of a file
    // smaller than the buffer.
    if (in.bad()) throw RunFileError(name, "cannot be read");
    // gcount gives the bytes actually read, so the buffer shrinks to the file's content.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Having read the full kMaxRunFileBytes + 1 bytes means the input is over the limit, without
    // reading the rest.
    if (text.size() > kMaxRunFileBytes) {
        throw RunFileError(name, "too large for a run file (more than " + std::to_string(kMaxRunFileBytes) + " bytes)");
    }
    return ParseRunFile(text, name);
}

void SaveRunFile(const std::string& path, const RunRecord& run, FileNaming naming) {
    // The text is formatted in full before WriteFileReplacing is called, so formatting never
    // touches the file.
    WriteFileReplacing(path, FormatRunFile(run), naming);
}

std::string RunDateNow() {
    using namespace std::chrono;
    // Truncated to whole seconds so that the time of day has no fraction. system_clock counts UTC,
    // which the trailing Z states.
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    // The time since midnight of the same day, split into hours, minutes and seconds.
    const hh_mm_ss<seconds> time{now - day};
    char text[32];
    // This gives 20 characters, such as 2026-12-31T23:59:59Z, within the 32-byte buffer, and the
    // result passes IsDate.
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace quintrel
