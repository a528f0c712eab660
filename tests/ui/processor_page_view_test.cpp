// The main window's "cpuid" page after FormActivate: recorded CPUID answers
// of real processors and a fixed clock reading, checked in the window's own
// components by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"
#include "platform/registry.h"
#include "support/fixtures.h"
#include "ui/processor_page_view.h"
#include "toolkit/controls.h"
#include "ui/unit1.h"

namespace quintrel {
namespace {

#define MU "\xB5"

// A clock that answers from a list of readings (the last one repeats) and
// counts how often it was read.
struct FixedClock {
    std::vector<float> readings;
    std::vector<std::int32_t> calls;

    PageSources Sources() {
        PageSources sources;
        sources.measure_clock = [this](std::int32_t milliseconds) {
            calls.push_back(milliseconds);
            const std::size_t i = calls.size() - 1;
            return readings[i < readings.size() ? i : readings.size() - 1];
        };
        sources.decimal_separator = [] { return '.'; };
        sources.os_platform = "Windows 9X";
        return sources;
    }
};

struct LabelExpectation {
    const char* name;
    const char* caption;
    Color colour;
    bool enabled;
};

struct PageCase {
    const char* title;
    const char* file;
    // Changes to the recorded answers, if any.
    std::function<void(RecordedCpuid&)> edit;
    std::vector<float> readings;
    std::size_t measurements;
    std::vector<std::pair<const char*, const char*>> panels;
    std::vector<LabelExpectation> labels;
};

// A leaf-2 answer with Katmai's descriptors (16 KB code, 16 KB data, 512 KB
// L2), its first descriptor 03h replaced by 22h (512 KB L3) when asked.
std::function<void(RecordedCpuid&)> KatmaiDescriptors(bool with_l3) {
    return [with_l3](RecordedCpuid& cpu) { cpu.Set(2, 0, {with_l3 ? 0x22020101u : 0x03020101u, 0, 0, 0x0C040843}); };
}

const PageCase kCases[] = {
    {"K6-2: no L2 of its own, clock read twice, the second reading shown",
     "AuthenticAMD0000580_K6_Chomper_CPUID.txt",
     nullptr,
     {350.25f, 400.75f},
     2,
     {{"Panel33", "1"}, {"Panel9", "X86-(IA32)"}, {"Panel10", "AuthenticAMD"}, {"Panel11", "K6-2"},
      {"Panel12", "Chomper"}, {"Panel13", "Socket 7"}, {"Panel15", "0.25 " MU "m"}, {"Panel16", "0"},
      {"Panel17", "5"}, {"Panel18", "8"}, {"Panel19", "0"}, {"Panel20", "6"}, {"Panel21", "8"}, {"Panel22", "0"},
      {"Panel23", "AMD-K6(tm) 3D processor"}, {"Panel26", "400.75 MHz"}, {"Panel34", "32"}, {"Panel35", "32"},
      {"Panel36", "N/A"}, {"Panel37", ""}, {"Panel38", "400.75"}, {"Panel39", "N/A"}, {"Panel25", ""}},
     {{"Label122", "MMX", kGreen, true},
      {"Label123", "MMX+", kRed, false},
      {"Label124", "SSE", kRed, false},
      {"Label196", "SSE3", kRed, false},
      {"Label120", "3DNow:", kGreen, true},
      {"Label121", "3DNow+", kRed, false},
      {"Label112", "Brand:", kWindowText, false},
      {"Label129", "Kb", kWindowText, true},
      {"Label132", "L3 cache size:", kWindowText, false},
      {"Label156", "Kb", kWindowText, false},
      {"Label192", "Label192", kWindowText, true}}},
    {"Thunderbird: cache sizes from the AMD extended leaves",
     "AuthenticAMD0000644_K7_Thunderbird_CPUID.txt",
     KatmaiDescriptors(false),
     {1400.125f},
     1,
     {{"Panel10", "AuthenticAMD"}, {"Panel12", "Thunderbird"}, {"Panel17", "6"}, {"Panel18", "4"},
      {"Panel19", "4 (A9)"}, {"Panel34", "64"}, {"Panel35", "64"}, {"Panel36", "256"}, {"Panel26", "1400.12 MHz"},
      {"Panel38", "1400.12"}, {"Panel39", "1400.12"}, {"Panel25", ""}},
     {{"Label123", "MMX+", kGreen, true},
      {"Label124", "SSE", kRed, false},
      {"Label120", "3DNow:", kGreen, true},
      {"Label121", "3DNow+", kGreen, true},
      {"Label112", "Brand:", kWindowText, false}}},
    {"Northwood: trace cache in micro-ops, brand index, L2 at the core clock",
     "GenuineIntel0000F24_P4_Northwood_CPUID.txt",
     nullptr,
     {1600.0f},
     1,
     {{"Panel10", "GenuineIntel"}, {"Panel11", "Pentium 4a"}, {"Panel12", "Northwood"}, {"Panel15", "0.13" MU},
      {"Panel17", "15"}, {"Panel18", "2"}, {"Panel19", "4 (B0)"},
      {"Panel23", "              Intel(R) Pentium(R) 4 CPU 1.60GHz"}, {"Panel26", "1600 MHz"}, {"Panel34", "12"},
      {"Panel35", "8"}, {"Panel36", "512"}, {"Panel37", ""}, {"Panel38", "1600"}, {"Panel39", "1600"},
      {"Panel25", "9"}},
     {{"Label129", "K" MU "OP", kWindowText, true},
      {"Label112", "Brand:", kWindowText, true},
      {"Label124", "SSE", kGreen, true},
      {"Label125", "SSE2", kGreen, true},
      {"Label196", "SSE3", kRed, false},
      {"Label120", "3DNow:", kRed, false}}},
    {"Katmai: L2 at a reduced speed left empty, no SSE3, no L3",
     "GenuineIntel0000673_P3_Katmai_CPUID.txt",
     KatmaiDescriptors(false),
     {500.0f},
     1,
     {{"Panel11", "P III"}, {"Panel12", "Katmai"}, {"Panel19", "3 (KC0)"}, {"Panel34", "16"}, {"Panel35", "16"},
      {"Panel36", "512"}, {"Panel37", ""}, {"Panel26", "500 MHz"}, {"Panel38", "500"}, {"Panel39", ""},
      {"Panel25", "0"}},
     {{"Label124", "SSE", kGreen, true},
      {"Label196", "SSE3", kRed, false},
      {"Label129", "Kb", kWindowText, true},
      {"Label132", "L3 cache size:", kWindowText, false},
      {"Label156", "Kb", kWindowText, false}}},
    {"Katmai with a 512 KB L3 cache",
     "GenuineIntel0000673_P3_Katmai_CPUID.txt",
     KatmaiDescriptors(true),
     {500.0f},
     1,
     {{"Panel37", "512"}},
     {{"Label132", "L3 cache size:", kWindowText, true}, {"Label156", "Kb", kWindowText, true}}},
    {"Sapphire Rapids: the modern table's names, the display signature, caches from leaf 4",
     "GenuineIntel00806F8_SapphireRapids_06_CPUID.txt",
     nullptr,
     {2000.0f},
     1,
     {{"Panel11", "Xeon"}, {"Panel12", "Sapphire Rapids"}, {"Panel15", "Intel 7"}, {"Panel13", ""},
      {"Panel14", ""}, {"Panel17", "6"}, {"Panel18", "15"}, {"Panel19", "8"}, {"Panel20", "6"},
      {"Panel21", "143"}, {"Panel22", "8"}, {"Panel34", "32"}, {"Panel35", "48"}, {"Panel36", "2048"},
      {"Panel37", "84480"}},
     {{"Label129", "Kb", kWindowText, true},
      {"Label132", "L3 cache size:", kWindowText, true},
      {"Label156", "Kb", kWindowText, true}}},
    {"Raphael: package from 80000001h, one core complex's L3 from 8000001Dh",
     "AuthenticAMD0A60F12_K19_Raphael_04_CPUID.txt",
     nullptr,
     {4500.0f},
     1,
     {{"Panel11", "Ryzen 9"}, {"Panel12", "Raphael"}, {"Panel15", "5 nm"}, {"Panel13", "Socket AM5"},
      {"Panel14", ""}, {"Panel17", "15"}, {"Panel18", "1"}, {"Panel20", "25"}, {"Panel21", "97"},
      {"Panel22", "2"}, {"Panel34", "32"}, {"Panel35", "32"}, {"Panel36", "1024"}, {"Panel37", "32768"}},
     {{"Label132", "L3 cache size:", kWindowText, true}, {"Label156", "Kb", kWindowText, true}}},
};

class ProcessorPageView : public testing::Test {
protected:
    void SetUp() override {
        test::ResetIdentificationState();
    }
};

// Every component the page model holds shows the model's state.
void ExpectWindowShowsModel(const TForm1& form) {
    const ProcessorPage& page = form.CpuidPage();
    for (const auto& [name, state] : page.Panels()) {
        const Panel& panel = form.FindPanel(name);
        EXPECT_EQ(panel.Caption(), state.caption) << name;
        EXPECT_EQ(panel.Enabled(), state.enabled) << name;
        EXPECT_EQ(panel.Hint(), state.hint) << name;
    }
    for (const auto& [name, state] : page.Labels()) {
        const Label& label = form.FindLabel(name);
        EXPECT_EQ(label.Caption(), state.caption) << name;
        EXPECT_EQ(label.FontColor(), LabelColourValue(state.colour)) << name;
        EXPECT_EQ(label.Enabled(), state.enabled) << name;
    }
}

TEST_F(ProcessorPageView, ActivationFillsThePageOfRecordedProcessors) {
    for (const PageCase& c : kCases) {
        SCOPED_TRACE(c.title);
        SetUp();
        RecordedCpuid cpu = test::LoadRecordedCpu(c.file);
        if (c.edit) c.edit(cpu);
        ScopedCpuidSource source(cpu);
        FixedClock clock{c.readings, {}};
        TForm1 form;
        form.SetPageSources(clock.Sources());

        form.FormActivate();

        EXPECT_EQ(clock.calls, std::vector<std::int32_t>(c.measurements, 1000));
        for (const auto& [name, caption] : c.panels) {
            EXPECT_EQ(form.FindPanel(name).Caption(), caption) << name;
        }
        for (const LabelExpectation& expected : c.labels) {
            const Label& label = form.FindLabel(expected.name);
            EXPECT_EQ(label.Caption(), expected.caption) << expected.name;
            EXPECT_EQ(label.FontColor(), expected.colour) << expected.name;
            EXPECT_EQ(label.Enabled(), expected.enabled) << expected.name;
        }
        // Panel25 is disabled by design and stays so.
        EXPECT_FALSE(form.FindPanel("Panel25").Enabled());
        ExpectWindowShowsModel(form);
    }
}

// The microarchitecture and the hypervisor, which have no panel, are the
// tooltips of the codename and of the processor name.
TEST_F(ProcessorPageView, MicroarchitectureAndHypervisorAsTooltips) {
    const RecordedCpuid cpu = test::LoadRecordedCpu("AuthenticAMD0A10F11_K19_Genoa_KVM_CPUID.txt");
    ScopedCpuidSource source(cpu);
    FixedClock clock{{3600.0f}, {}};
    TForm1 form;
    form.SetPageSources(clock.Sources());
    const Bounds codename = form.FindPanel("Panel12").GetBounds();

    form.FormActivate();

    EXPECT_EQ(form.FindPanel("Panel12").Caption(), "Genoa");
    EXPECT_EQ(form.FindPanel("Panel12").Hint(), "Microarchitecture: Zen 4");
    EXPECT_EQ(form.FindPanel("Panel11").Hint(), "Runs under a hypervisor: KVM");
    // The designed layout stays.
    EXPECT_EQ(form.FindPanel("Panel12").GetBounds(), codename);
    ExpectWindowShowsModel(form);
}

TEST_F(ProcessorPageView, TheMicroSignReachesTheWidgetsAsUnicode) {
    const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    ScopedCpuidSource source(cpu);
    FixedClock clock{{1600.0f}, {}};
    TForm1 form;
    form.SetPageSources(clock.Sources());
    const int kb_width = form.FindLabel("Label129").Width();

    form.FormActivate();

    const Label& unit = form.FindLabel("Label129");
    EXPECT_EQ(unit.DisplayedText(), u"K\u00B5OP");
    EXPECT_EQ(form.FindPanel("Panel15").DisplayedText(), u"0.13\u00B5");
    // The label takes the width of its new text.
    EXPECT_GT(unit.Width(), kb_width);
}

TEST_F(ProcessorPageView, EveryActivationMeasuresAgainAndKeepsWhatAStepLeavesAlone) {
    const RecordedCpuid northwood = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    FixedClock clock{{1600.0f, 2133.4567f}, {}};
    TForm1 form;
    form.SetPageSources(clock.Sources());
    {
        ScopedCpuidSource source(northwood);
        form.FormActivate();
    }
    EXPECT_EQ(form.FindPanel("Panel26").Caption(), "1600 MHz");

    // The same window over an Athlon: the Intel-only steps do not run, so
    // "K\xB5OP" and the brand index stay; the new reading is everywhere.
    SetUp();
    const RecordedCpuid thunderbird = test::LoadRecordedCpu("AuthenticAMD0000644_K7_Thunderbird_CPUID.txt");
    ScopedCpuidSource source(thunderbird);
    form.FormActivate();

    EXPECT_EQ(clock.calls.size(), 2u);
    EXPECT_EQ(form.FindPanel("Panel26").Caption(), "2133.45 MHz");
    EXPECT_EQ(form.FindPanel("Panel38").Caption(), "2133.45");
    EXPECT_EQ(form.FindPanel("Panel39").Caption(), "2133.45");
    EXPECT_EQ(form.FindPanel("Panel10").Caption(), "AuthenticAMD");
    EXPECT_EQ(form.FindLabel("Label129").Caption(), "K" MU "OP");
    EXPECT_EQ(form.FindPanel("Panel25").Caption(), "9");
    EXPECT_TRUE(form.FindLabel("Label112").Enabled());
    // 3DNow! was red and greyed on the Pentium 4: now green, still greyed.
    EXPECT_EQ(form.FindLabel("Label120").FontColor(), kGreen);
    EXPECT_FALSE(form.FindLabel("Label120").Enabled());
    ExpectWindowShowsModel(form);
}

TEST_F(ProcessorPageView, VersionLineFromTheSystemInformation) {
    RegistryTable registry;
    registry.AddKey(RegistryRoot::LocalMachine, kNtCurrentVersionKey,
                    {{"ProductName", "Debian GNU/Linux 12 (bookworm)"}, {"CurrentBuildNumber", "6.1.0-18-amd64"}});
    const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000673_P3_Katmai_CPUID.txt");
    ScopedCpuidSource source(cpu);
    FixedClock clock{{500.0f}, {}};
    TForm1 form;
    PageSources sources = clock.Sources();
    sources.os_platform = "Linux";
    sources.registry = &registry;
    form.SetPageSources(std::move(sources));

    form.FormActivate();

    const Label& line = form.FindLabel("Label192");
    EXPECT_EQ(line.Caption(), "Debian GNU/Linux 12 (bookworm) Build 6.1.0-18-amd64");
    // The line is longer than its place allows: it moves left and stays
    // whole inside its group.
    const Panel& group = form.FindPanel("Panel40");
    EXPECT_LT(line.Left(), kVersionLineLeft);
    EXPECT_GE(line.Left(), 2);
    EXPECT_LE(line.Left() + line.Width(), group.Width() - 2);
}

TEST_F(ProcessorPageView, AShortVersionLineKeepsItsDesignedPlace) {
    RegistryTable registry;
    registry.AddKey(RegistryRoot::LocalMachine, kNtCurrentVersionKey,
                    {{"ProductName", "Microsoft Windows XP"}, {"CurrentBuildNumber", "2600"}});
    const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000673_P3_Katmai_CPUID.txt");
    ScopedCpuidSource source(cpu);
    FixedClock clock{{500.0f}, {}};
    for (const char* platform : {"Windows 9X", "Windows NT"}) {
        SCOPED_TRACE(platform);
        TForm1 form;
        PageSources sources = clock.Sources();
        sources.os_platform = platform;
        sources.registry = &registry;
        form.SetPageSources(std::move(sources));
        form.FormActivate();
        const Label& line = form.FindLabel("Label192");
        EXPECT_EQ(line.Caption(), std::string(platform) == "Windows NT" ? "Microsoft Windows XP Build 2600" : "Label192");
        EXPECT_EQ(line.Left(), kVersionLineLeft);
        EXPECT_EQ(line.Top(), 2);
    }
}

// Captions stand clear of the value panels beside them, and the unit
// captions clear of the column of instruction-set marks, in the fonts this
// system draws with.
TEST_F(ProcessorPageView, CaptionsDoNotRunIntoTheValuesBesideThem) {
    const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
    ScopedCpuidSource source(cpu);
    FixedClock clock{{1600.0f}, {}};
    TForm1 form;
    form.SetPageSources(clock.Sources());
    form.FormActivate();

    const int marks_left = form.FindLabel("Label122").Left();
    for (const PageRow& row : form.CpuidPage().Rows()) {
        SCOPED_TRACE(row.value_name);
        if (row.value_name == "Label192") continue;
        const Panel& value = form.FindPanel(row.value_name);
        if (!row.caption_name.empty()) {
            const Label& caption = form.FindLabel(row.caption_name);
            EXPECT_LE(caption.Left() + caption.Width(), value.Left()) << row.caption_name;
        }
        if (!row.row_caption_name.empty()) {
            EXPECT_LE(value.Left() + value.Width(), form.FindLabel(row.row_caption_name).Left());
        }
        if (!row.unit_name.empty()) {
            const Label& unit = form.FindLabel(row.unit_name);
            EXPECT_LE(unit.Left() + unit.Width(), marks_left) << row.unit_name;
        }
    }
}

TEST_F(ProcessorPageView, WithoutSourcesTheWindowReadsThisMachine) {
    TForm1 form;
    form.FormActivate();  // measures the clock for about a second

    EXPECT_GT(form.CpuidPage().ClockMHz(), 0.0);
    EXPECT_EQ(form.FindPanel("Panel10").Caption(), ReadVendorString());
    EXPECT_EQ(form.FindLabel("Label192").Caption(), VersionLine(form.GameInfo1).value_or("Label192"));
    ExpectWindowShowsModel(form);
}

}  // namespace
}  // namespace quintrel
