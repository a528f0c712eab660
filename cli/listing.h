// The processor listing: the processor information page as text and as JSON,
// both read from one filled page model (cpuinfo/processor_page.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cpuinfo/processor_page.h"
#include "platform/processors.h"

namespace quintrel {

// A row of the page with the key it has in the JSON document.
struct ListingRow {
    std::string key;  // "instruction_set"; the component name for a row the key table lacks
    PageRow row;
};

// A feature mark with its JSON key.
struct ListingMark {
    std::string key;  // "mmx", "mmx_plus", "sse", "sse2", "sse3", "3dnow", "3dnow_plus"
    FeatureMark mark;
};

struct ClockReading {
    double mhz = 0;                 // the estimate the page shows
    std::string text;               // ClockText, at most 7 characters
    std::vector<double> readings;   // every estimate of the activation (two on AMD family 5)
};

struct Listing {
    // The recording the processor's answers came from; nothing for this machine.
    std::optional<std::string> recording;
    std::vector<ListingRow> rows;      // in page order, without the rows left out
    std::vector<ListingRow> left_out;  // recording only: what only the running machine can give
    std::vector<ListingMark> marks;    // in page order
    std::optional<ClockReading> clock;        // this machine only
    std::optional<std::string> version_line;  // this machine only
    // The microarchitecture the modern table names ("Zen 4", "unknown");
    // nothing for the processors the legacy tables name.
    std::optional<std::string> microarchitecture;
    // The hypervisor the processor runs under, where it says it runs under one.
    std::optional<Hypervisor> hypervisor;
    // The logical processors and cores the operating system sees; this
    // machine only.
    std::optional<ProcessorCounts> processors;
    // The feature flags the processor reports beyond the page's marks, by
    // their /proc/cpuinfo names.
    std::vector<std::string> flags;
};

// The JSON key of the row whose value component is `value_name` (the
// processor page's schema gives it: "instruction_set"); empty for a
// component the listing does not know.
std::string_view RowKey(std::string_view value_name);

// The listing of a page filled by one activation. With a recording, the rows
// whose values the running machine's clock gave (the processor speed, the
// cache speeds that are the clock text) and the version line are left out;
// a cache speed the processor decides ("N/A", or empty for a cache that does
// not run at the core clock) stays.
// `processors`: what the operating system sees, given for this machine only.
Listing MakeListing(const ProcessorPage& page, std::optional<std::string> recording,
                    std::optional<ProcessorCounts> processors = std::nullopt);

// Captions and values in page order, a unit after a figure, a
// "Microarchitecture:" line after the codename where the modern table names
// one and a "Hypervisor:" line where the processor runs under one, the marks
// as "yes"/"no", then the logical processors and cores (this machine only)
// and the further flags, wrapped; with a recording, a closing note naming
// what was left out.
// UTF-8, one line per row.
std::string ListingText(const Listing& listing);

// {"rows": [...], "values": {...}, "features": [...], "supported": {...},
//  "clock": {...} or null, "version_line": text or null,
//  "microarchitecture": text or null, "left_out": [...],
//  "hypervisor": {"signature", "name"} or null, "logical_processors": number
//  or null, "cores": number or null, "flags": [...]}.
nlohmann::ordered_json ListingJson(const Listing& listing);

}  // namespace quintrel
