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
#include "cpuinfo/identify.h"
#include "measure/cpu.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace quintrel {
namespace {

// Every label of the page in page order. The labels that caption a row
// (captions, grid rows, units) take their design caption from the page's
// row schema; the others spell theirs here.
struct LabelLayout {
    std::string_view name;
    std::string_view caption;
    bool enabled;
};

constexpr std::string_view kFromSchema = {};

constexpr LabelLayout kLabels[] = {
    {"Label5", kFromSchema, true},
    {"Label110", kFromSchema, true},
    {"Label6", kFromSchema, true},
    {"Label164", kFromSchema, true},
    {"Label7", kFromSchema, true},
    {"Label13", kFromSchema, true},
    {"Label14", kFromSchema, true},
    {"Label111", kFromSchema, true},
    {"Label109", kFromSchema, true},
    {"Label112", kFromSchema, false},
    {"Label116", kFromSchema, true},
    {"Label113", kFromSchema, true},
    {"Label114", kFromSchema, true},
    {"Label115", kFromSchema, true},
    {"Label117", kFromSchema, true},
    {"Label118", kFromSchema, true},
    {"Label126", kFromSchema, true},
    {"Label129", kFromSchema, true},
    {"Label122", "MMX", true},
    {"Label123", "MMX+", true},
    {"Label127", kFromSchema, true},
    {"Label130", kFromSchema, true},
    {"Label124", "SSE", true},
    {"Label128", kFromSchema, true},
    {"Label131", kFromSchema, true},
    {"Label125", "SSE2", true},
    {"Label132", kFromSchema, true},
    {"Label156", kFromSchema, true},
    {"Label196", "SSE3", true},
    {"Label133", kFromSchema, true},
    {"Label146", kFromSchema, true},
    {"Label120", "3DNow:", true},
    {"Label134", kFromSchema, true},
    {"Label145", kFromSchema, true},
    {"Label121", "3DNow+", true},
    {"Label192", "Label192", true},
};

// The value panels in page order; Panel25 is disabled in the design.
constexpr std::string_view kPanels[] = {
    "Panel9",  "Panel15", "Panel10", "Panel33", "Panel11", "Panel12", "Panel13", "Panel16",
    "Panel14", "Panel25", "Panel17", "Panel18", "Panel19", "Panel20", "Panel21", "Panel22",
    "Panel23", "Panel26", "Panel34", "Panel35", "Panel36", "Panel37", "Panel38", "Panel39",
};

// The instruction-set marks in page order (top to bottom), each with the
// register flag that decides it.
enum class FlagRegister { FeatureEdx, FeatureEcx, ExtFeatureEdx };

struct MarkLayout {
    std::string_view name;
    std::string_view key;  // the listing's key
    FlagRegister reg;
    std::size_t bit;
};

constexpr MarkLayout kMarks[] = {
    {"Label122", "mmx", FlagRegister::FeatureEdx, 23},           // MMX
    {"Label123", "mmx_plus", FlagRegister::ExtFeatureEdx, 22},   // MMX+
    {"Label124", "sse", FlagRegister::FeatureEdx, 25},           // SSE
    {"Label125", "sse2", FlagRegister::FeatureEdx, 26},          // SSE2
    {"Label196", "sse3", FlagRegister::FeatureEcx, 0},           // SSE3
    {"Label120", "3dnow", FlagRegister::ExtFeatureEdx, 31},      // 3DNow!
    {"Label121", "3dnow_plus", FlagRegister::ExtFeatureEdx, 30}, // extended 3DNow!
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
        const std::string_view caption = label.caption.empty() ? RowLabelCaption(label.name) : label.caption;
        labels_.emplace_back(std::string(label.name),
                             LabelState{std::string(caption), LabelColour::WindowText, label.enabled});
    }
    for (const std::string_view name : kPanels) {
        const PageRowSchema* row = FindPageRow(name);
        panels_.emplace_back(std::string(name), PanelState{"", name != "Panel25",
                                                           row != nullptr ? row->origin : ValueOrigin::Processor, ""});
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
    for (const PageRowSchema& layout : ProcessorPageRows()) {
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
            row.origin = value.origin;
        }
        if (!layout.unit_name.empty()) {
            const LabelState& unit = Label(layout.unit_name);
            row.unit = unit.caption;
            row.unit_name = std::string(layout.unit_name);
            row.unit_enabled = unit.enabled;
        }
        row.key = std::string(layout.key);
        if (layout.value_name.starts_with("Label")) row.origin = layout.origin;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ProcessorPage::Microarchitecture() const {
    if (!identification_ || !identification_->modern) return {};
    return identification_->modern->microarchitecture;
}

std::vector<FeatureMark> ProcessorPage::Marks() const {
    std::vector<FeatureMark> marks;
    for (const MarkLayout& layout : kMarks) {
        const LabelState& label = Label(layout.name);
        FeatureMark mark{std::string(layout.name), std::string(layout.key), label.caption, std::nullopt};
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
    // 24. The identification as one value: the modern table names what the
    // legacy tables reach only through their catch-alls, and the
    // deterministic cache leaves give what the legacy decoding does not.
    page.identification_ = Identify(CurrentCpuidSource());
    const Identification& id = *page.identification_;
    const bool modern = id.path != IdentificationPath::Legacy && id.modern.has_value();
    if (modern) {
        panel("Panel11") = id.modern->name;
        panel("Panel12") = id.modern->codename;
        panel("Panel15") = id.modern->process;
        // The package where the processor says it, never a socket of another era.
        panel("Panel13") = id.modern->package;
        panel("Panel14") = "";
        panel("Panel20") = std::to_string(id.signature.family);
        panel("Panel21") = std::to_string(id.signature.model);
        panel("Panel22") = std::to_string(id.signature.stepping);
    }
    const std::pair<std::string_view, std::uint32_t> cache_panels[] = {
        {"Panel34", id.caches.l1_code_kb},
        {"Panel35", id.caches.l1_data_kb},
        {"Panel36", id.caches.l2_kb},
        {"Panel37", id.caches.l3_kb},
    };
    // Where the modern table names the processor and the deterministic
    // leaves describe its caches, they give every size: the legacy decoding
    // reads these processors' descriptors wrongly. Only the Pentium 4's trace
    // cache, which no deterministic leaf describes, stays. Elsewhere they
    // fill what the legacy decoding left empty.
    const bool trace_cache = ReadVendorString() == "GenuineIntel" && cls_id.Family == 15;
    for (const auto& [name, kb] : cache_panels) {
        std::string& value = panel(name);
        if (modern && id.cache_leaves != CacheLeaves::None) {
            if (kb != 0 || !(name == "Panel34" && trace_cache)) value = kb != 0 ? std::to_string(kb) : "";
        } else if (kb != 0 && value.empty()) {
            value = std::to_string(kb);
        }
    }
    // The facts without a panel of their own, as hints of the panels they
    // belong to.
    page.MutablePanel("Panel12").hint = modern && !id.modern->microarchitecture.empty()
                                            ? "Microarchitecture: " + id.modern->microarchitecture
                                            : std::string();
    page.MutablePanel("Panel11").hint = id.hypervisor ? "Runs under a hypervisor: " + id.hypervisor->name : std::string();
    label("Label132").enabled = !panel("Panel37").empty();
    label("Label156").enabled = !panel("Panel37").empty();
    // 25. The version line, on the platforms that have one.
    static const RegistryTable kNoKeys;
    const RegistrySource& registry = sources.registry != nullptr ? *sources.registry : kNoKeys;
    if (const std::optional<std::string> line = VersionLine(sources.os_platform, registry)) {
        label("Label192").caption = *line;
    }
    // Where each value came from: what the clock rows show is the clock's
    // only where it is the clock text.
    for (auto& [name, state] : page.panels_) {
        const PageRowSchema* row = FindPageRow(name);
        if (row == nullptr) continue;
        state.origin = row->origin;
        if (row->origin == ValueOrigin::Clock && state.caption != page.clock_text_ &&
            state.caption != page.clock_text_ + " MHz") {
            state.origin = ValueOrigin::Processor;
        }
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
