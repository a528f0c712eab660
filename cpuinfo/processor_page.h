// The processor information page (the "cpuid" page of the main window) as a
// model: the caption of every value panel and the caption, font colour and
// enabled state of every label on the page, starting from the window design,
// and FormActivate, which refills it from the processor, the clock and the
// system the way every activation of the main window does.
//
// One model, several renderings: the main window copies the state into its
// components by name; a text listing reads Rows() and Marks().
//
//   ProcessorPage page;                       // the design state
//   PageSources sources = PageSources::ThisMachine(GameInfo1.OSPlatform(),
//                                                  GameInfo1.System().Registry());
//   FormActivate(page, sources);              // about one second
//   for (const PageRow& row : page.Rows()) print(row.caption, row.value);
//
// Texts are 8-bit Windows-1252 strings ("K\xB5OP"). Not thread-safe: the
// identification reads and writes module-level values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cpuinfo/identify.h"
#include "cpuinfo/processor_page_schema.h"

namespace quintrel {

class RegistrySource;

// A label's font colour: the window-text colour of the design, or the
// standard green (RGB 0, 128, 0) and red (RGB 255, 0, 0) of a feature mark.
enum class LabelColour { WindowText, Green, Red };

// A value panel: its caption is the value shown.
struct PanelState {
    std::string caption;
    bool enabled = true;
    // Where the caption came from, as the last activation wrote it: a cache
    // speed is the clock's where it is the clock text, the processor's where
    // the processor decides it ("N/A", or empty).
    ValueOrigin origin = ValueOrigin::Processor;
    // What the panel says while the mouse rests on it: the facts the page
    // has no panel for (the microarchitecture beside the codename, the
    // hypervisor beside the processor name); empty for none.
    std::string hint;

    friend bool operator==(const PanelState&, const PanelState&) = default;
};

struct LabelState {
    std::string caption;
    LabelColour colour = LabelColour::WindowText;
    bool enabled = true;  // a disabled label is drawn greyed

    friend bool operator==(const LabelState&, const LabelState&) = default;
};

// Where an activation's values come from besides the processor, which is read
// through the CPUID seam (cpuinfo/cpuid_source.h).
struct PageSources {
    // The clock estimate in MHz for a sleep of the given milliseconds; when
    // empty, MeasureClockBySleep.
    std::function<float(std::int32_t milliseconds)> measure_clock;
    // The decimal separator of the user's number format; when empty,
    // UserDecimalSeparator.
    std::function<char()> decimal_separator;
    // The system information's OSPlatform ("Windows NT", "Linux", ...). The
    // version line is written only on "Windows NT" and "Linux".
    std::string os_platform;
    // The registry the version line is read from; nullptr reads as a registry
    // without keys.
    const RegistrySource* registry = nullptr;

    // This machine: MeasureProcessorClock (the core clock: a one-second
    // sleep where the counter is the core clock, 50 ms of the one-cycle chain
    // where it is not), UserDecimalSeparator, and the version
    // line of `os_platform` (the system information's OSPlatform) from
    // `registry`, which must outlive the sources.
    static PageSources ThisMachine(std::string os_platform, const RegistrySource& registry);
};

// One caption of the page and the value beside it, in the order the page lays
// them out (top to bottom, left to right).
struct PageRow {
    std::string caption;       // "Instruction set:"; empty for a value without a caption
    std::string caption_name;  // "Label5"; empty when there is no caption
    bool caption_enabled = true;
    // The row of the family/model/stepping grid ("[Standard]" or
    // "[Extended]") and its label; empty elsewhere.
    std::string row_caption;
    std::string row_caption_name;
    std::string value_name;  // "Panel9" (Label192 for the version line)
    std::string value;
    bool value_enabled = true;
    std::string unit;  // "Kb", "K\xB5OP", "Mhz"; empty when the value has no unit
    std::string unit_name;
    bool unit_enabled = true;
    std::string key;  // the listing's key ("instruction_set")
    ValueOrigin origin = ValueOrigin::Processor;  // as the page recorded it
};

// One instruction-set mark ("MMX", "SSE3", ...).
struct FeatureMark {
    std::string name;     // "Label122"
    std::string key;      // the listing's key: "mmx"
    std::string caption;  // "MMX"
    // Whether the last activation found the flag set; nothing before the
    // first activation.
    std::optional<bool> supported;
};

class ProcessorPage;
void FormActivate(ProcessorPage& page, const PageSources& sources);

class ProcessorPage {
public:
    // The design state: every value panel empty (Panel25 disabled), the labels
    // with their design captions in window-text colour, Label112 ("Brand:")
    // disabled, Label192 reading "Label192"; no clock reading.
    ProcessorPage();

    // Every value panel and every label of the page with its component name,
    // in page order. The names are those of the window's components.
    const std::vector<std::pair<std::string, PanelState>>& Panels() const { return panels_; }
    const std::vector<std::pair<std::string, LabelState>>& Labels() const { return labels_; }
    // One component by name; std::out_of_range for a name the page lacks.
    const PanelState& Panel(std::string_view name) const;
    const LabelState& Label(std::string_view name) const;

    // The last clock estimate in MHz (widened from single precision) and its
    // text as the page shows it (at most 7 characters).
    double ClockMHz() const { return clock_mhz_; }
    const std::string& ClockText() const { return clock_text_; }
    // Every estimate of the last activation in the order measured: one, or
    // two on an AMD family-5 processor (the second is the one shown).
    const std::vector<double>& ClockReadings() const { return clock_readings_; }
    // How many times FormActivate has run over this page.
    int Activations() const { return activations_; }

    // What the last activation identified; nothing before the first.
    const std::optional<Identification>& Identified() const { return identification_; }
    // The microarchitecture the modern table names ("Zen 4"); "unknown" for
    // a processor neither table names; empty for the legacy tables'
    // processors and before the first activation.
    std::string Microarchitecture() const;

    std::vector<PageRow> Rows() const;
    // The seven marks in page order: MMX, MMX+, SSE, SSE2, SSE3, 3DNow:, 3DNow+.
    std::vector<FeatureMark> Marks() const;

private:
    friend void FormActivate(ProcessorPage& page, const PageSources& sources);
    PanelState& MutablePanel(std::string_view name);
    LabelState& MutableLabel(std::string_view name);

    std::vector<std::pair<std::string, PanelState>> panels_;
    std::vector<std::pair<std::string, LabelState>> labels_;
    double clock_mhz_ = 0;
    std::string clock_text_;
    std::vector<double> clock_readings_;
    int activations_ = 0;
    std::optional<Identification> identification_;
};

// Refills the page: reads the processor again (signature, vendor, names,
// package, flags, caches), measures the clock (twice on an AMD family-5
// processor) and writes the value panels and labels. A value that does not
// apply to this processor leaves its component as the last activation left
// it. Blocks while the clock is measured (one second per reading with the
// machine's clock).
void FormActivate(ProcessorPage& page, const PageSources& sources);

// A page filled by one activation.
ProcessorPage FilledProcessorPage(const PageSources& sources);

// `value` in the general number format: at most 15 significant digits,
// trailing zeros and a trailing decimal separator dropped, fixed notation
// from 0.00001 up to 15 integer digits and scientific notation ("1.5E-6",
// "1E15") beyond; "NAN", "INF" and "-INF" for the special values.
std::string GeneralFloatText(double value, char decimal_separator);

// The clock text of the page: GeneralFloatText cut to its first 7 characters.
std::string ClockTextOf(double mhz, char decimal_separator);

}  // namespace quintrel
