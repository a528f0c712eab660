#include "cli/listing.h"

#include <algorithm>
#include <utility>

#include "cli/text.h"

namespace quintrel {
namespace {

// The listing's own line beside the page's rows: the page has no panel for
// the microarchitecture.
constexpr std::string_view kMicroarchitectureCaption = "Microarchitecture:";
constexpr std::string_view kHypervisorCaption = "Hypervisor:";
constexpr std::string_view kLogicalCaption = "Logical processors:";
constexpr std::string_view kCoresCaption = "Cores:";
constexpr std::string_view kFlagsCaption = "Flags:";
// The flags line is wrapped to lines of about this many columns.
constexpr std::size_t kFlagsLineColumns = 80;

std::string_view OriginName(ValueOrigin origin) {
    switch (origin) {
        case ValueOrigin::Processor: return "processor";
        case ValueOrigin::Clock: return "clock";
        case ValueOrigin::System: return "system";
    }
    return "processor";
}

// Whether a value of a recorded processor's page came from the machine that
// runs rather than from the recording, as the page recorded it.
bool OnlyThisMachineGives(const PageRow& row) { return row.origin != ValueOrigin::Processor; }

// A file name as given: its bytes kept (a UTF-8 name stays readable), its
// control characters shown as "?".
std::string FileNameText(std::string name) {
    for (char& c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return name;
}

std::string CaptionText(const PageRow& row) {
    std::string caption = row.row_caption.empty() ? row.caption : row.row_caption + " " + row.caption;
    return DisplayText(caption);
}

// The value with its unit ("512 Kb"); a value that is no figure ("N/A")
// stands alone.
std::string ValueText(const PageRow& row) {
    std::string value = row.value;
    const bool figure = !value.empty() && value.front() >= '0' && value.front() <= '9';
    if (figure && !row.unit.empty()) value += " " + row.unit;
    return DisplayText(value);
}

}  // namespace

std::string_view RowKey(std::string_view value_name) {
    const PageRowSchema* row = FindPageRow(value_name);
    return row != nullptr ? row->key : std::string_view();
}

Listing MakeListing(const ProcessorPage& page, std::optional<std::string> recording,
                    std::optional<ProcessorCounts> processors) {
    Listing listing;
    listing.recording = std::move(recording);
    if (!listing.recording) listing.processors = processors;
    for (PageRow& row : page.Rows()) {
        std::string key = row.key.empty() ? row.value_name : row.key;
        const bool left_out = listing.recording.has_value() && OnlyThisMachineGives(row);
        if (!listing.recording && row.origin == ValueOrigin::System) listing.version_line = row.value;
        (left_out ? listing.left_out : listing.rows).push_back({std::move(key), std::move(row)});
    }
    for (FeatureMark& mark : page.Marks()) {
        std::string key = mark.key.empty() ? mark.name : mark.key;
        listing.marks.push_back({std::move(key), std::move(mark)});
    }
    if (!listing.recording) {
        listing.clock = ClockReading{page.ClockMHz(), page.ClockText(), page.ClockReadings()};
    }
    if (std::string microarchitecture = page.Microarchitecture(); !microarchitecture.empty()) {
        listing.microarchitecture = std::move(microarchitecture);
    }
    if (const std::optional<Identification>& id = page.Identified()) {
        listing.hypervisor = id->hypervisor;
        listing.flags = id->flags;
    }
    return listing;
}

std::string ListingText(const Listing& listing) {
    std::size_t width = 0;
    for (const ListingRow& row : listing.rows) width = std::max(width, DisplayWidth(CaptionText(row.row)));
    if (listing.microarchitecture) width = std::max(width, DisplayWidth(std::string(kMicroarchitectureCaption)));
    if (listing.hypervisor) width = std::max(width, DisplayWidth(std::string(kHypervisorCaption)));
    if (listing.processors) width = std::max(width, DisplayWidth(std::string(kLogicalCaption)));
    if (!listing.flags.empty()) width = std::max(width, DisplayWidth(std::string(kFlagsCaption)));
    for (const ListingMark& mark : listing.marks) width = std::max(width, DisplayWidth(DisplayText(mark.mark.caption)));
    width += 2;

    std::string text;
    auto line = [&text, width](const std::string& caption, const std::string& value) {
        std::string out = value.empty() ? caption : PadRight(caption, width) + value;
        while (!out.empty() && out.back() == ' ') out.pop_back();
        text += out + "\n";
    };
    for (const ListingRow& row : listing.rows) {
        line(CaptionText(row.row), ValueText(row.row));
        if (row.key == "codename") {
            if (listing.microarchitecture) {
                line(std::string(kMicroarchitectureCaption), DisplayText(*listing.microarchitecture));
            }
            if (listing.hypervisor) line(std::string(kHypervisorCaption), DisplayText(listing.hypervisor->name));
        }
    }
    for (const ListingMark& mark : listing.marks) {
        const std::optional<bool>& supported = mark.mark.supported;
        line(DisplayText(mark.mark.caption), !supported ? "" : *supported ? "yes" : "no");
    }
    if (listing.processors) {
        auto count = [](std::uint32_t n) { return n != 0 ? std::to_string(n) : std::string(); };
        line(std::string(kLogicalCaption), count(listing.processors->logical));
        line(std::string(kCoresCaption), count(listing.processors->cores));
    }
    // The flags after the caption, as many to a line as fit, the following
    // lines starting under the first flag.
    std::vector<std::string> flag_lines;
    for (const std::string& flag : listing.flags) {
        if (flag_lines.empty() || width + flag_lines.back().size() + 1 + flag.size() > kFlagsLineColumns) {
            flag_lines.push_back(flag);
        } else {
            flag_lines.back() += " " + flag;
        }
    }
    for (std::size_t i = 0; i < flag_lines.size(); ++i) {
        line(i == 0 ? std::string(kFlagsCaption) : std::string(), flag_lines[i]);
    }
    if (listing.recording) {
        std::string names;
        for (const ListingRow& row : listing.left_out) {
            const PageRowSchema* schema = FindPageRow(row.row.value_name);
            if (!names.empty()) names += ", ";
            names += schema != nullptr ? std::string(schema->note_name) : DisplayText(row.row.value_name);
        }
        text += "\nProcessor recorded in " + FileNameText(*listing.recording) + ".\n";
        if (!names.empty()) {
            text += "Left out (only the machine that runs quintrel-cli can give them): " + names + ".\n";
        }
    }
    return text;
}

nlohmann::ordered_json ListingJson(const Listing& listing) {
    using json = nlohmann::ordered_json;
    json rows = json::array();
    json values = json::object();
    for (const ListingRow& item : listing.rows) {
        const PageRow& row = item.row;
        rows.push_back(json{
            {"key", item.key},
            {"caption", JsonText(row.caption)},
            {"row_caption", JsonText(row.row_caption)},
            {"value", JsonText(row.value)},
            {"unit", JsonText(row.unit)},
            {"origin", OriginName(row.origin)},
            {"caption_enabled", row.caption_enabled},
            {"value_enabled", row.value_enabled},
            {"unit_enabled", row.unit_enabled},
            {"component", row.value_name},
        });
        values[item.key] = JsonText(row.value);
    }
    json features = json::array();
    json supported = json::object();
    for (const ListingMark& item : listing.marks) {
        const json flag = item.mark.supported ? json(*item.mark.supported) : json(nullptr);
        features.push_back(json{
            {"key", item.key},
            {"caption", JsonText(item.mark.caption)},
            {"supported", flag},
            {"component", item.mark.name},
        });
        supported[item.key] = flag;
    }
    json clock = nullptr;
    if (listing.clock) {
        clock = json{
            {"mhz", listing.clock->mhz},
            {"text", JsonText(listing.clock->text)},
            {"readings", listing.clock->readings},
        };
    }
    json left_out = json::array();
    for (const ListingRow& row : listing.left_out) left_out.push_back(row.key);
    json hypervisor = nullptr;
    if (listing.hypervisor) {
        hypervisor = json{{"signature", JsonText(listing.hypervisor->signature)},
                          {"name", JsonText(listing.hypervisor->name)}};
    }
    // A count the system did not give, or one of a recorded processor, is null.
    auto count = [](std::uint32_t n) { return n != 0 ? json(n) : json(nullptr); };
    return json{
        {"rows", std::move(rows)},
        {"values", std::move(values)},
        {"features", std::move(features)},
        {"supported", std::move(supported)},
        {"clock", std::move(clock)},
        {"version_line", listing.version_line ? json(JsonText(*listing.version_line)) : json(nullptr)},
        {"microarchitecture",
         listing.microarchitecture ? json(JsonText(*listing.microarchitecture)) : json(nullptr)},
        {"left_out", std::move(left_out)},
        {"hypervisor", hypervisor},
        {"logical_processors", count(listing.processors ? listing.processors->logical : 0)},
        {"cores", count(listing.processors ? listing.processors->cores : 0)},
        {"flags", listing.flags},
    };
}

}  // namespace quintrel
