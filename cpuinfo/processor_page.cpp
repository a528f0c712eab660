#include "cpuinfo/processor_page.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "cpuinfo/processor_clock.h"
#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "measure/cpu.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace quintrel {
namespace {

// One caption of the page with the value beside it, as laid out.
struct RowLayout {
    std::string_view caption_name;
    std::string_view row_caption_name;
    std::string_view value_name;
    std::string_view unit_name;
    ValueOrigin origin;
};

// Every label of the page with its design caption, in page order.
struct LabelLayout {
    std::string_view name;
    std::string_view caption;
    bool enabled;
};

constexpr LabelLayout kLabels[] = {
    {"Label5", "Instruction set:", true},
    {"Label110", "Tech:", true},
    {"Label6", "Vendor:", true},
    {"Label164", "Level:", true},
    {"Label7", "Porcessor:", true},
    {"Label13", "Codename;", true},
    {"Label14", "Platform:", true},
    {"Label111", "Type:", true},
    {"Label109", "Form factor:", true},
    {"Label112", "Brand:", false},
    {"Label116", "[Standard]", true},
    {"Label113", "Family:", true},
    {"Label114", "Model:", true},
    {"Label115", "Stepping:", true},
    {"Label117", "[Extended]", true},
    {"Label118", "Processor speed:", true},
    {"Label126", "L1 code cache:", true},
    {"Label129", "Kb", true},
    {"Label122", "MMX", true},
    {"Label123", "MMX+", true},
    {"Label127", "L1 data cache:", true},
    {"Label130", "Kb", true},
    {"Label124", "SSE", true},
    {"Label128", "L2 cache size:", true},
    {"Label131", "Kb", true},
    {"Label125", "SSE2", true},
    {"Label132", "L3 cache size:", true},
    {"Label156", "Kb", true},
    {"Label196", "SSE3", true},
    {"Label133", "L1 cache speed:", true},
    {"Label146", "Mhz", true},
    {"Label120", "3DNow:", true},
    {"Label134", "L2 cache speed:", true},
    {"Label145", "Mhz", true},
    {"Label121", "3DNow+", true},
    {"Label192", "Label192", true},
};

// The value panels in page order; Panel25 is disabled in the design.
constexpr std::string_view kPanels[] = {
    "Panel9",  "Panel15", "Panel10", "Panel33", "Panel11", "Panel12", "Panel13", "Panel16",
    "Panel14", "Panel25", "Panel17", "Panel18", "Panel19", "Panel20", "Panel21", "Panel22",
    "Panel23", "Panel26", "Panel34", "Panel35", "Panel36", "Panel37", "Panel38", "Panel39",
};

constexpr RowLayout kRows[] = {
    {"Label5", "", "Panel9", "", ValueOrigin::Processor},
    {"Label110", "", "Panel15", "", ValueOrigin::Processor},
    {"Label6", "", "Panel10", "", ValueOrigin::Processor},
    {"Label164", "", "Panel33", "", ValueOrigin::Processor},
    {"Label7", "", "Panel11", "", ValueOrigin::Processor},
    {"Label13", "", "Panel12", "", ValueOrigin::Processor},
    {"Label14", "", "Panel13", "", ValueOrigin::Processor},
    {"Label111", "", "Panel16", "", ValueOrigin::Processor},
    {"Label109", "", "Panel14", "", ValueOrigin::Processor},
    {"Label112", "", "Panel25", "", ValueOrigin::Processor},
    {"Label113", "Label116", "Panel17", "", ValueOrigin::Processor},
    {"Label114", "Label116", "Panel18", "", ValueOrigin::Processor},
    {"Label115", "Label116", "Panel19", "", ValueOrigin::Processor},
    {"Label113", "Label117", "Panel20", "", ValueOrigin::Processor},
    {"Label114", "Label117", "Panel21", "", ValueOrigin::Processor},
    {"Label115", "Label117", "Panel22", "", ValueOrigin::Processor},
    {"", "", "Panel23", "", ValueOrigin::Processor},
    {"Label118", "", "Panel26", "", ValueOrigin::Clock},
    {"Label126", "", "Panel34", "Label129", ValueOrigin::Processor},
    {"Label127", "", "Panel35", "Label130", ValueOrigin::Processor},
    {"Label128", "", "Panel36", "Label131", ValueOrigin::Processor},
    {"Label132", "", "Panel37", "Label156", ValueOrigin::Processor},
    {"Label133", "", "Panel38", "Label146", ValueOrigin::Clock},
    {"Label134", "", "Panel39", "Label145", ValueOrigin::Clock},
    {"", "", "Label192", "", ValueOrigin::System},
};

// The instruction-set marks in page order (top to bottom), each with the
// register flag that decides it.
enum class FlagRegister { FeatureEdx, FeatureEcx, ExtFeatureEdx };

struct MarkLayout {
    std::string_view name;
    FlagRegister reg;
    std::size_t bit;
};

constexpr MarkLayout kMarks[] = {
    {"Label122", FlagRegister::FeatureEdx, 23},     // MMX
    {"Label123", FlagRegister::ExtFeatureEdx, 22},  // MMX+
    {"Label124", FlagRegister::FeatureEdx, 25},     // SSE
    {"Label125", FlagRegister::FeatureEdx, 26},     // SSE2
    {"Label196", FlagRegister::FeatureEcx, 0},      // SSE3
    {"Label120", FlagRegister::ExtFeatureEdx, 31},  // 3DNow!
    {"Label121", FlagRegister::ExtFeatureEdx, 30},  // extended 3DNow!
};

std::int32_t MarkFlag(const MarkLayout& mark) {
    switch (mark.reg) {
        case FlagRegister::FeatureEdx: return cls_id.FeatureEdx[mark.bit];
        case FlagRegister::FeatureEcx: return cls_id.FeatureEcx[mark.bit];
        case FlagRegister::ExtFeatureEdx: return cpuid.ExtFeatureEdx[mark.bit];
    }
    return 0;
}

// Codenames of processors whose L2 cache does not run at the core clock.
// Their L2 speed is not computed, so the panel reads empty.
constexpr std::string_view kReducedL2SpeedCodenames[] = {
    "Argon", "Pluto", "Katmai", "KB0", "C0", "C1", "dA1", "dB1",
};

// Codenames of processors without an L2 cache of their own.
constexpr std::string_view kNoL2Codenames[] = {"K6 (nexgen)", "Little Foot", "Chomper"};

template <std::size_t N>
bool OneOf(const std::string& text, const std::string_view (&list)[N]) {
    for (const std::string_view item : list) {
        if (text == item) return true;
    }
    return false;
}

template <typename State>
State& Find(std::vector<std::pair<std::string, State>>& items, std::string_view name, const char* kind) {
    for (auto& [item_name, state] : items) {
        if (item_name == name) return state;
    }
    throw std::out_of_range(std::string("the processor page has no ") + kind + " named \"" +
                            std::string(name) + "\"");
}

}  // namespace

ProcessorPage::ProcessorPage() {
    for (const LabelLayout& label : kLabels) {
        labels_.emplace_back(std::string(label.name),
                             LabelState{std::string(label.caption), LabelColour::WindowText, label.enabled});
    }
    for (const std::string_view name : kPanels) {
        panels_.emplace_back(std::string(name), PanelState{"", name != "Panel25"});
    }
}

const PanelState& ProcessorPage::Panel(std::string_view name) const {
    return const_cast<ProcessorPage*>(this)->MutablePanel(name);
}

const LabelState& ProcessorPage::Label(std::string_view name) const {
    return const_cast<ProcessorPage*>(this)->MutableLabel(name);
}

PanelState& ProcessorPage::MutablePanel(std::string_view name) { return Find(panels_, name, "value panel"); }

LabelState& ProcessorPage::MutableLabel(std::string_view name) { return Find(labels_, name, "label"); }

std::vector<PageRow> ProcessorPage::Rows() const {
    std::vector<PageRow> rows;
    rows.reserve(std::size(kRows));
    for (const RowLayout& layout : kRows) {
        PageRow row;
        if (!layout.caption_name.empty()) {
            const LabelState& caption = Label(layout.caption_name);
            row.caption = caption.caption;
            row.caption_name = std::string(layout.caption_name);
            row.caption_enabled = caption.enabled;
        }
        if (!layout.row_caption_name.empty()) {
            row.row_caption = Label(layout.row_caption_name).caption;
            row.row_caption_name = std::string(layout.row_caption_name);
        }
        row.value_name = std::string(layout.value_name);
        if (layout.value_name.starts_with("Label")) {
            const LabelState& value = Label(layout.value_name);
            row.value = value.caption;
            row.value_enabled = value.enabled;
        } else {
            const PanelState& value = Panel(layout.value_name);
            row.value = value.caption;
            row.value_enabled = value.enabled;
        }
        if (!layout.unit_name.empty()) {
            const LabelState& unit = Label(layout.unit_name);
            row.unit = unit.caption;
            row.unit_name = std::string(layout.unit_name);
            row.unit_enabled = unit.enabled;
        }
        row.origin = layout.origin;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<FeatureMark> ProcessorPage::Marks() const {
    std::vector<FeatureMark> marks;
    for (const MarkLayout& layout : kMarks) {
        const LabelState& label = Label(layout.name);
        FeatureMark mark{std::string(layout.name), label.caption, std::nullopt};
        if (label.colour == LabelColour::Green) mark.supported = true;
        if (label.colour == LabelColour::Red) mark.supported = false;
        marks.push_back(std::move(mark));
    }
    return marks;
}

PageSources PageSources::ThisMachine(std::string os_platform, const RegistrySource& registry) {
    PageSources sources;
    sources.measure_clock = MeasureProcessorClock;
    sources.decimal_separator = UserDecimalSeparator;
    sources.os_platform = std::move(os_platform);
    sources.registry = &registry;
    return sources;
}

void FormActivate(ProcessorPage& page, const PageSources& sources) {
    auto panel = [&page](std::string_view name) -> std::string& { return page.MutablePanel(name).caption; };
    auto label = [&page](std::string_view name) -> LabelState& { return page.MutableLabel(name); };
    auto separator = [&sources] {
        return sources.decimal_separator ? sources.decimal_separator() : UserDecimalSeparator();
    };
    auto measure = [&sources, &page] {
        const float mhz = sources.measure_clock ? sources.measure_clock(1000) : MeasureClockBySleep(1000);
        page.clock_mhz_ = static_cast<double>(mhz);
        page.clock_readings_.push_back(page.clock_mhz_);
    };

    ++page.activations_;
    page.clock_readings_.clear();

    // 1. Refreshes the leaf-1 signature every later step reads.
    (void)ProcessorName();
    // 2.
    ReadMaxBasicLeaf();
    // Leaf 0's EAX is an unsigned number: FFFFFFFFh reads 4294967295, not -1.
    panel("Panel33") = std::to_string(static_cast<std::uint32_t>(cls_id.MaxBasicLeaf));
    // 3. Also reads the feature flags and the extended features.
    panel("Panel9") = InstructionSetClass();
    // 4-6.
    panel("Panel10") = ReadVendorString();
    panel("Panel11") = ProcessorName();
    panel("Panel12") = ProcessorCodename();
    // 7.
    PackageInfo();
    panel("Panel13") = cls_id.PlatformText;
    panel("Panel14") = cls_id.FormFactorText;
    // 8-10.
    panel("Panel15") = ProcessTechnology();
    panel("Panel16") = std::to_string(cls_id.ProcessorType);
    panel("Panel17") = std::to_string(cls_id.Family);
    panel("Panel18") = std::to_string(cls_id.Model);
    panel("Panel19") = SteppingName();
    // 11-12. On an AMD family-5 processor the clock is measured a second
    // time and the second reading replaces the first.
    measure();
    page.clock_text_ = GeneralFloatText(page.clock_mhz_, separator());
    if (ReadVendorString() == "AuthenticAMD" && cls_id.Family == 5) {
        measure();
        page.clock_text_ = GeneralFloatText(page.clock_mhz_, separator());
    }
    // 13.
    if (page.clock_text_.size() > 7) page.clock_text_.resize(7);
    panel("Panel26") = page.clock_text_ + " MHz";
    // 14.
    ReadExtendedFeatures();
    panel("Panel20") = std::to_string(cpuid.ExtSigFamily);
    panel("Panel21") = std::to_string(cpuid.ExtSigModel);
    panel("Panel22") = std::to_string(cpuid.ExtSigStepping);
    // 15.
    panel("Panel23") = ReadBrandString();
    // 16. A mark found unsupported is greyed and stays greyed.
    ReadFeatureFlags();
    for (const MarkLayout& mark : kMarks) {
        LabelState& state = label(mark.name);
        if (MarkFlag(mark) == 1) {
            state.colour = LabelColour::Green;
        } else {
            state.colour = LabelColour::Red;
            state.enabled = false;
        }
    }
    // 17-18.
    DecodeLeaf2Descriptors();
    panel("Panel34") = Leaf2Result.L1CodeKB;
    panel("Panel35") = Leaf2Result.L1DataKB;
    panel("Panel36") = Leaf2Result.L2KB;
    panel("Panel38") = page.clock_text_;
    // 19.
    if (Leaf2Result.L3KB == 0) {
        panel("Panel37") = "";
        label("Label132").enabled = false;
        label("Label156").enabled = false;
    } else {
        panel("Panel37") = std::to_string(Leaf2Result.L3KB);
    }
    // 20. The Pentium 4's trace cache counts micro-ops, and its L2 cache runs
    // at the core clock.
    if (ReadVendorString() == "GenuineIntel" && cls_id.Family == 15) {
        label("Label129").caption = "K\xB5OP";
        panel("Panel39") = page.clock_text_;
    }
    // 21.
    if (ReadVendorString() == "GenuineIntel") {
        panel("Panel25") = std::to_string(cls_id.BrandIndex);
        label("Label112").enabled = true;
    }
    // 22. AMD reports its cache sizes in the extended leaves; they replace
    // the descriptor sizes.
    if (ReadVendorString() == "AuthenticAMD") {
        DecodeAmdL1Info();
        panel("Panel34") = AmdL1Result.L1CodeSizeKB;
        panel("Panel35") = AmdL1Result.L1DataSizeKB;
        DecodeAmdL2Info();
        panel("Panel36") = AmdL2Result.L2SizeKB;
    }
    // 23. L2 speed by codename.
    const std::string codename = ProcessorCodename();
    if (OneOf(codename, kNoL2Codenames)) {
        panel("Panel36") = "N/A";
        panel("Panel39") = "N/A";
    } else if (OneOf(codename, kReducedL2SpeedCodenames)) {
        panel("Panel39") = "";
    } else {
        panel("Panel39") = page.clock_text_;
    }
    // 24. The version line, on the platforms that have one.
    static const RegistryTable kNoKeys;
    const RegistrySource& registry = sources.registry != nullptr ? *sources.registry : kNoKeys;
    if (const std::optional<std::string> line = VersionLine(sources.os_platform, registry)) {
        label("Label192").caption = *line;
    }
}

ProcessorPage FilledProcessorPage(const PageSources& sources) {
    ProcessorPage page;
    FormActivate(page, sources);
    return page;
}

std::string GeneralFloatText(double value, char decimal_separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";

    // 15 significant digits, correctly rounded, independent of the C locale:
    // "d.dddddddddddddde+XX".
    std::array<char, 32> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific, 14);
    if (error != std::errc{}) return "NAN";
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    digits += text.substr(2, e - 2);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    // Integer digits: exponent + 1.
    const int integer_digits = exponent + 1;
    if (integer_digits <= 15 && integer_digits >= -4) {
        if (integer_digits > 0) {
            const auto whole = static_cast<std::size_t>(integer_digits);
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += decimal_separator;
                out += digits.substr(whole);
            }
        } else {
            out += '0';
            out += decimal_separator;
            out.append(static_cast<std::size_t>(-integer_digits), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += decimal_separator;
        out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

std::string ClockTextOf(double mhz, char decimal_separator) {
    std::string text = GeneralFloatText(mhz, decimal_separator);
    if (text.size() > 7) text.resize(7);
    return text;
}

}  // namespace quintrel
