// The processor page model: FormActivate over recorded CPUID answers of real
// processors with a fixed clock, checked component by component; the clock
// text; the version line; what persists from one activation to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cpuinfo/cachedesc.h"
#include "cpuinfo/cls_id.h"
#include "cpuinfo/cpuid.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/made_processor.h"
#include "cpuinfo/processor_page.h"
#include "platform/registry.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

// MU is the single byte B5h, the µ of the page's Windows-1252 texts. Keeping it as a separate
// literal, as in "0.25 " MU "m", stops a following hex digit from being read into the \x escape.
// It is undefined again after the last test.
#define MU "\xB5"

// A clock that answers from a list of readings (the last one repeats) and
// remembers every sleep length it was asked for.
struct FixedClock {
    // Takes the readings by value and moves them in. The tests always pass at least one reading.
    explicit FixedClock(std::vector<float> answers) : readings(std::move(answers)) {}

    // Readings in the order the page asks for them: call i gets readings[i], and every call past
    // the end gets the last one again.
    std::vector<float> readings;
    // The sleep length, in milliseconds, of each measurement in call order. Its size is how many
    // times the page measured.
    std::vector<std::int32_t> calls;

    // Builds the sources one FormActivate reads. The measuring lambda captures this, so the
    // FixedClock must outlive every PageSources made here and every activation that uses them. The
    // separator is what the page puts between the whole and decimal parts of the clock text.
    PageSources Sources(char separator = '.') {
        PageSources sources;
        // Each call appends its length first and then answers by index, so the count and the
        // answer stay in step. With readings {350.25, 400.75}, the first call answers 350.25, the
        // second 400.75, and a third clamps i=2 to 1 and answers 400.75 again.
        sources.measure_clock = [this](std::int32_t milliseconds) {
            calls.push_back(milliseconds);
            const std::size_t i = calls.size() - 1;
            return readings[i < readings.size() ? i : readings.size() - 1];
        };
        // Captured by value, so the lambda holds no reference to this call's argument.
        sources.decimal_separator = [separator] { return separator; };
        // "Windows 9X" is the platform for which the VersionLine test expects Label192 to keep its
        // design caption.
        sources.os_platform = "Windows 9X";
        return sources;
    }
};

// Each test starts from reset identification state, so values an earlier test left cannot decide a
// later one.
class ProcessorPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test in this fixture. The TEST cases outside the fixture below do not
        // get this reset.
        test::ResetIdentificationState();
    }

    // One activation of a fresh page on `cpu`.
    ProcessorPage Activate(const RecordedCpuid& cpu, FixedClock& clock) {
        // The recorded answers are the CPUID source only while this call runs; the returned page
        // no longer reads them.
        ScopedCpuidSource source(cpu);
        // A fresh page each time, so nothing carries over from an earlier activation (compare the
        // test at 880, which reuses one page).
        ProcessorPage page;
        // The clock is taken by reference because the caller inspects its calls after the
        // activation.
        FormActivate(page, clock.Sources());
        return page;
    }
};

using Expected = std::map<std::string, std::string>;

// Checks only the panels named in `expected`; any other panel goes unchecked. The panel name is
// streamed into each failure message.
void ExpectPanels(const ProcessorPage& page, const Expected& expected) {
    for (const auto& [name, caption] : expected) {
        EXPECT_EQ(page.Panel(name).caption, caption) << name;
    }
}

// The expected state of one feature mark's label.
struct MarkExpectation {
    const char* name;
    bool supported;
};

// A supported mark must be green and enabled, an unsupported one red and disabled. Colour and
// enabled are checked separately, so the test at 880 can show the two drifting apart.
void ExpectMarks(const ProcessorPage& page, std::initializer_list<MarkExpectation> marks) {
    for (const MarkExpectation& mark : marks) {
        const LabelState& label = page.Label(mark.name);
        EXPECT_EQ(label.colour, mark.supported ? LabelColour::Green : LabelColour::Red) << mark.name;
        EXPECT_EQ(label.enabled, mark.supported) << mark.name;
    }
}

// The page as constructed: empty captions, WindowText labels, no activations and no readings.
// Panel25 and Label112 are the only controls disabled by design.
TEST_F(ProcessorPageTest, DesignStateBeforeTheFirstActivation) {
    const ProcessorPage page;
    for (const auto& [name, panel] : page.Panels()) {
        EXPECT_EQ(panel.caption, "") << name;
        EXPECT_EQ(panel.enabled, name != "Panel25") << name;
    }
    for (const auto& [name, label] : page.Labels()) {
        EXPECT_EQ(label.colour, LabelColour::WindowText) << name;
        EXPECT_EQ(label.enabled, name != "Label112") << name;
    }
    EXPECT_EQ(page.Label("Label129").caption, "Kb");
    EXPECT_EQ(page.Label("Label192").caption, "Label192");
    EXPECT_EQ(page.Label("Label122").caption, "MMX");
    // The page has 24 panels, matching the 24 panel rows listed in RowsInPageOrder.
    EXPECT_EQ(page.Panels().size(), 24u);
    EXPECT_EQ(page.Activations(), 0);
    EXPECT_TRUE(page.ClockReadings().empty());
    for (const FeatureMark& mark : page.Marks()) EXPECT_FALSE(mark.supported.has_value()) << mark.name;
    // Names the page does not have throw std::out_of_range instead of returning a default control.
    EXPECT_THROW(page.Panel("Panel8"), std::out_of_range);
    EXPECT_THROW(page.Label("Label999"), std::out_of_range);
}

// This K6-2 recording is measured twice at 1000 ms each. The page keeps both readings but shows
// only the last one.
TEST_F(ProcessorPageTest, K6_2MeasuresTwiceAndHasNoL2) {
    FixedClock clock{{350.25f, 400.75f}};
    const ProcessorPage page = Activate(test::LoadRecordedCpu("AuthenticAMD0000580_K6_Chomper_CPUID.txt"), clock);

    EXPECT_EQ(clock.calls, (std::vector<std::int32_t>{1000, 1000}));
    EXPECT_EQ(page.ClockReadings(), (std::vector<double>{350.25, 400.75}));
    EXPECT_EQ(page.ClockMHz(), 400.75);
    EXPECT_EQ(page.ClockText(), "400.75");
    ExpectPanels(page, {
        {"Panel33", "1"},
        {"Panel9", "X86-(IA32)"},
        {"Panel10", "AuthenticAMD"},
        {"Panel11", "K6-2"},
        {"Panel12", "Chomper"},
        {"Panel13", "Socket 7"},
        {"Panel14", "(BGA or OBGA)"},
        {"Panel15", "0.25 " MU "m"},
        {"Panel16", "0"},
        {"Panel17", "5"}, {"Panel18", "8"}, {"Panel19", "0"},
        {"Panel26", "400.75 MHz"},
        {"Panel20", "6"}, {"Panel21", "8"}, {"Panel22", "0"},
        {"Panel23", "AMD-K6(tm) 3D processor"},
        // Extended leaf 80000005h: 32 KB code, 32 KB data.
        {"Panel34", "32"}, {"Panel35", "32"},
        {"Panel36", "N/A"},
        {"Panel37", ""},
        {"Panel38", "400.75"},
        {"Panel39", "N/A"},
        {"Panel25", ""},
    });
    // Only Label122 and Label120 are marked supported here.
    ExpectMarks(page, {{"Label122", true}, {"Label123", false}, {"Label124", false}, {"Label125", false},
                       {"Label196", false}, {"Label120", true}, {"Label121", false}});
    EXPECT_FALSE(page.Label("Label112").enabled);
    EXPECT_EQ(page.Label("Label129").caption, "Kb");
    EXPECT_FALSE(page.Label("Label132").enabled);
    EXPECT_FALSE(page.Label("Label156").enabled);
    EXPECT_EQ(page.Label("Label192").caption, "Label192");
}

// Thunderbird takes its cache sizes from the extended leaf 80000005h.
TEST_F(ProcessorPageTest, ThunderbirdShowsTheExtendedLeafCacheSizes) {
    // A leaf-2 answer (that of a Pentium III: 16 KB code, 16 KB data, 512 KB
    // L2) shows that the AMD sizes replace the descriptor sizes.
    RecordedCpuid cpu = test::LoadRecordedCpu("AuthenticAMD0000644_K7_Thunderbird_CPUID.txt");
    // Overrides leaf 2 of the recording before activation. Set replaces a single leaf and
    // sub-leaf.
    cpu.Set(2, 0, {0x03020101, 0, 0, 0x0C040843});
    FixedClock clock{{1400.125f}};
    const ProcessorPage page = Activate(cpu, clock);

    // One measurement for this recording, against two for the K6-2.
    EXPECT_EQ(clock.calls.size(), 1u);
    ExpectPanels(page, {
        {"Panel10", "AuthenticAMD"},
        {"Panel12", "Thunderbird"},
        {"Panel17", "6"}, {"Panel18", "4"}, {"Panel19", "4 (A9)"},
        {"Panel34", "64"}, {"Panel35", "64"}, {"Panel36", "256"},
        {"Panel26", "1400.12 MHz"},
        {"Panel38", "1400.12"},
        {"Panel39", "1400.12"},
        {"Panel25", ""},
    });
    ExpectMarks(page, {{"Label122", true}, {"Label123", true}, {"Label124", false}, {"Label125", false},
                       {"Label196", false}, {"Label120", true}, {"Label121", true}});
}

// The Pentium 4 recording whose trace cache changes the L1 code unit.
TEST_F(ProcessorPageTest, NorthwoodCountsTheTraceCacheInMicroOps) {
    FixedClock clock{{1600.0f}};
    const ProcessorPage page = Activate(test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt"), clock);

    ExpectPanels(page, {
        {"Panel33", "2"},
        {"Panel9", "X86-(IA32)"},
        {"Panel10", "GenuineIntel"},
        {"Panel11", "Pentium 4a"},
        {"Panel12", "Northwood"},
        {"Panel15", "0.13" MU},
        {"Panel17", "15"}, {"Panel18", "2"}, {"Panel19", "4 (B0)"},
        {"Panel20", "0"}, {"Panel21", "0"}, {"Panel22", "0"},
        {"Panel23", "              Intel(R) Pentium(R) 4 CPU 1.60GHz"},
        {"Panel26", "1600 MHz"},
        // Descriptors 70h (12 K micro-op trace cache), 66h (8 KB data), 7Bh (512 KB L2).
        {"Panel34", "12"}, {"Panel35", "8"}, {"Panel36", "512"}, {"Panel37", ""},
        {"Panel38", "1600"},
        {"Panel39", "1600"},
        {"Panel25", "9"},
    });
    // A trace cache is counted in micro-ops, so the unit label changes from "Kb" to "K" MU "OP".
    EXPECT_EQ(page.Label("Label129").caption, "K" MU "OP");
    EXPECT_TRUE(page.Label("Label112").enabled);
    EXPECT_FALSE(page.Panel("Panel25").enabled);  // disabled by design, never enabled
    ExpectMarks(page, {{"Label122", true}, {"Label123", false}, {"Label124", true}, {"Label125", true},
                       {"Label196", false}, {"Label120", false}, {"Label121", false}});
    EXPECT_EQ(clock.calls.size(), 1u);
}

// Panel39 is empty for the Katmai, Argon and dA1 codenames, "N/A" for Little Foot, and the clock
// text otherwise.
TEST_F(ProcessorPageTest, L2SpeedByCodename) {
    struct Case {
        const char* file;
        const char* codename;
        const char* l2_speed;
    };
    const Case cases[] = {
        {"GenuineIntel0000673_P3_Katmai_CPUID.txt", "Katmai", ""},
        {"AuthenticAMD0000612_K7_Argon_CPUID.txt", "Argon", ""},
        {"GenuineIntel0000651_P2_Covington_CPUID.txt", "dA1", ""},
        {"GenuineIntel0000686_P3_Coppermine_CPUID.txt", "Coppermine", "733.5"},
        // Centaur has no codename rows: the empty codename counts as any other.
        {"CentaurHauls0000662_C5A_Samuel_CPUID.txt", "", "733.5"},
        {"AuthenticAMD0000570_K6_CPUID.txt", "Little Foot", "N/A"},
    };
    // A fresh clock per case. Each reading is 733.5, so any panel showing "733.5" came from the
    // clock.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FixedClock clock{{733.5f}};
        const ProcessorPage page = Activate(test::LoadRecordedCpu(c.file), clock);
        EXPECT_EQ(page.Panel("Panel12").caption, c.codename);
        EXPECT_EQ(page.Panel("Panel39").caption, c.l2_speed);
        EXPECT_EQ(page.Panel("Panel38").caption, "733.5");
        // The page records whose value each is: the clock's where it shows
        // the clock, the processor's where the codename decides it.
        EXPECT_EQ(page.Panel("Panel38").origin, ValueOrigin::Clock);
        // A Panel39 value equal to the clock text has Clock origin; an empty or "N/A" value has
        // Processor origin.
        EXPECT_EQ(page.Panel("Panel39").origin,
                  std::string(c.l2_speed) == "733.5" ? ValueOrigin::Clock : ValueOrigin::Processor);
        // Rows()[23] is the Panel39 row in the page order checked at 941, so the row and the panel
        // must agree on origin.
        EXPECT_EQ(page.Rows()[23].origin, page.Panel("Panel39").origin);
    }
}

// Katmai has no brand string (Panel23 is empty) but does have brand index 0, which shows in
// Panel25.
TEST_F(ProcessorPageTest, KatmaiUsesItsDescriptorsAndBrandIndex) {
    FixedClock clock{{500.0f}};
    const ProcessorPage page = Activate(test::LoadRecordedCpu("GenuineIntel0000673_P3_Katmai_CPUID.txt"), clock);
    ExpectPanels(page, {
        {"Panel11", "P III"},
        {"Panel19", "3 (KC0)"},
        {"Panel34", "16"}, {"Panel35", "16"}, {"Panel36", "512"},
        {"Panel23", ""},
        {"Panel26", "500 MHz"},
        {"Panel38", "500"},
        {"Panel39", ""},
        {"Panel25", "0"},
    });
    EXPECT_EQ(page.Label("Label129").caption, "Kb");
    EXPECT_TRUE(page.Label("Label112").enabled);
    // Katmai has SSE but not SSE3.
    ExpectMarks(page, {{"Label124", true}, {"Label196", false}, {"Label125", false}});
}

// Runs the same recording twice: once with no L3 descriptor and once with one.
TEST_F(ProcessorPageTest, L3CacheSizeOrGreyedCaption) {
    // Katmai's descriptors, with one replaced by 22h (512 KB L3) or not.
    for (const bool with_l3 : {false, true}) {
        SCOPED_TRACE(with_l3 ? "512 KB L3" : "no L3");
        RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000673_P3_Katmai_CPUID.txt");
        // The two EAX values differ only in their top byte, 22h against 03h; EDX is the same in
        // both runs.
        cpu.Set(2, 0, {with_l3 ? 0x22020101u : 0x03020101u, 0, 0, 0x0C040843});
        FixedClock clock{{500.0f}};
        const ProcessorPage page = Activate(cpu, clock);
        // Without an L3, Panel37 is empty and its caption and unit labels are greyed.
        EXPECT_EQ(page.Panel("Panel37").caption, with_l3 ? "512" : "");
        EXPECT_EQ(page.Label("Label132").enabled, with_l3);
        EXPECT_EQ(page.Label("Label156").enabled, with_l3);
        // Rows()[21] is the Panel37 row in page order, so the row reports the same enabled states
        // as the labels.
        const PageRow l3 = page.Rows()[21];
        EXPECT_EQ(l3.value_name, "Panel37");
        EXPECT_EQ(l3.caption_enabled, with_l3);
        EXPECT_EQ(l3.unit_enabled, with_l3);
    }
}

// With CPUID unavailable, the vendor reads "unknown", the identification panels stay empty or
// zero, and only the clock is filled in.
TEST_F(ProcessorPageTest, ProcessorWithoutCpuid) {
    RecordedCpuid cpu;
    cpu.SetAvailable(false);
    FixedClock clock{{33.0f}};
    const ProcessorPage page = Activate(cpu, clock);
    ExpectPanels(page, {
        {"Panel10", "unknown"},
        {"Panel33", "0"},
        {"Panel11", ""}, {"Panel12", ""}, {"Panel15", ""},
        {"Panel17", "0"}, {"Panel18", "0"}, {"Panel19", ""},
        {"Panel23", ""},
        {"Panel26", "33 MHz"},
        {"Panel39", "33"},
        {"Panel25", ""},
    });
    // Every mark becomes a definite false rather than staying unknown, and every mark's label is
    // greyed.
    for (const FeatureMark& mark : page.Marks()) {
        EXPECT_EQ(mark.supported, false) << mark.name;
        EXPECT_FALSE(page.Label(mark.name).enabled) << mark.name;
    }
}

// The clock text is the general number text cut to at most seven characters. Take 1234.5678f: as a
// double it is 1234.5677490234375, its general text is "1234.56774902344", and the cut leaves
// "1234.56". It is cut, not rounded, and never padded.
TEST_F(ProcessorPageTest, ClockText) {
    struct Case {
        float mhz;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {1234.5678f, '.', "1234.56"},  // four digits, separator, two decimals: seven characters
        {999.5f, '.', "999.5"},        // shorter texts are not padded
        {2000.0f, '.', "2000"},        // a whole number has no separator
        {1234.5678f, ',', "1234,56"},
        {3.25f, ',', "3,25"},
        {0.0f, '.', "0"},              // no estimate
        {12345678.0f, '.', "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FixedClock clock{{c.mhz}};
        // Loaded again for every case. The identification does not matter here, only the clock
        // text.
        const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
        ScopedCpuidSource source(cpu);
        ProcessorPage page;
        FormActivate(page, clock.Sources(c.separator));
        EXPECT_EQ(page.ClockText(), c.text);
        EXPECT_EQ(page.Panel("Panel26").caption, std::string(c.text) + " MHz");
        EXPECT_EQ(page.Panel("Panel38").caption, c.text);
        EXPECT_EQ(page.Panel("Panel39").caption, c.text);
        // ClockMHz keeps the unrounded reading, widened from float to double.
        EXPECT_EQ(page.ClockMHz(), static_cast<double>(c.mhz));
    }
}

// GeneralFloatText keeps 15 significant digits. It uses fixed notation from 0.00001 up to 15
// integer digits and exponent notation beyond that, and writes NaN and infinities as NAN and INF.
TEST(GeneralFloatText, GeneralNumberFormat) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1234.5677490234375, "1234.56774902344"},  // 15 significant digits, rounded
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {0.00001, "0.00001"},                      // smallest value in fixed notation
        {0.000009, "9E-6"},
        {0.0000015, "1.5E-6"},
        {123456789012345.0, "123456789012345"},    // 15 integer digits
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {999999999999999.9, "1E15"},               // rounding carries into a 16th digit
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralFloatText(c.value, '.'), c.text) << c.value;
    }
    // The separator also replaces the point inside exponent notation.
    EXPECT_EQ(GeneralFloatText(0.0000015, ','), "1,5E-6");
    // ClockTextOf combines both steps: the general text "1234,56774902344" is cut to its first
    // seven characters.
    EXPECT_EQ(ClockTextOf(1234.5677490234375, ','), "1234,56");
}

// The facts without a panel of their own are hints of the panels they
// belong to: the microarchitecture beside the codename, the hypervisor
// beside the processor name; none where there is nothing to say.
TEST_F(ProcessorPageTest, MicroarchitectureAndHypervisorAsHints) {
    // The hint text that is expected for each of the two panels.
    struct Case {
        const char* file;
        const char* codename_hint;
        const char* name_hint;
    };
    const Case cases[] = {
        {"AuthenticAMD0A10F11_K19_Genoa_KVM_CPUID.txt", "Microarchitecture: Zen 4", "Runs under a hypervisor: KVM"},
        {"AuthenticAMD0A10F11_K19_Genoa_01_CPUID.txt", "Microarchitecture: Zen 4", ""},
        {"GenuineIntel0000F24_P4_Northwood_CPUID.txt", "", ""},
    };
    // Genoa is named by its microarchitecture. Only the recording made under KVM also gets a
    // hypervisor hint.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FixedClock clock({1000.0f});
        const ProcessorPage page = Activate(test::LoadRecordedCpu(c.file), clock);
        EXPECT_EQ(page.Panel("Panel12").hint, c.codename_hint);
        EXPECT_EQ(page.Panel("Panel11").hint, c.name_hint);
    }
    // A later activation on a processor without them clears the hints.
    FixedClock clock({1000.0f});
    // The first activation on the KVM recording sets both hints on this page.
    ProcessorPage page = Activate(test::LoadRecordedCpu(cases[0].file), clock);
    {
        const RecordedCpuid northwood = test::LoadRecordedCpu(cases[2].file);
        ScopedCpuidSource source(northwood);
        // Activates the same page again with the Northwood answers. The page outlives that
        // source's scope.
        FormActivate(page, clock.Sources());
    }
    EXPECT_EQ(page.Panel("Panel12").hint, "");
    EXPECT_EQ(page.Panel("Panel11").hint, "");
}

// The same page and the same sources are activated twice.
TEST_F(ProcessorPageTest, EveryActivationMeasuresAgain) {
    FixedClock clock{{1000.25f, 2000.5f}};
    const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000F29_P4_Northwood_CPUID.txt");
    ScopedCpuidSource source(cpu);
    // Built once, so the clock's call count carries on: the second activation gets readings[1],
    // which is 2000.5.
    const PageSources sources = clock.Sources();
    ProcessorPage page;
    FormActivate(page, sources);
    EXPECT_EQ(page.Panel("Panel26").caption, "1000.25 MHz");
    FormActivate(page, sources);
    EXPECT_EQ(clock.calls.size(), 2u);
    EXPECT_EQ(page.Activations(), 2);
    // ClockReadings holds only the readings of the latest activation, not a history across
    // activations.
    EXPECT_EQ(page.ClockReadings(), std::vector<double>{2000.5});
    EXPECT_EQ(page.Panel("Panel26").caption, "2000.5 MHz");
    EXPECT_EQ(page.Panel("Panel38").caption, "2000.5");
    EXPECT_EQ(page.Panel("Panel39").caption, "2000.5");
}

// Shows which values persist on a reused page: Intel first, then AMD.
TEST_F(ProcessorPageTest, WhatAStepDoesNotTouchStaysFromTheLastActivation) {
    FixedClock clock{{1600.0f}};
    // A single reading of 1600 serves both activations, because the last reading repeats.
    const PageSources sources = clock.Sources();
    ProcessorPage page;
    {
        const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
        ScopedCpuidSource source(cpu);
        FormActivate(page, sources);
    }
    {
        const RecordedCpuid cpu = test::LoadRecordedCpu("AuthenticAMD0000644_K7_Thunderbird_CPUID.txt");
        ScopedCpuidSource source(cpu);
        FormActivate(page, sources);
    }
    // The Intel-only steps did not run on the second activation.
    EXPECT_EQ(page.Label("Label129").caption, "K" MU "OP");
    EXPECT_EQ(page.Panel("Panel25").caption, "9");
    EXPECT_TRUE(page.Label("Label112").enabled);
    // SSE was green and enabled, now red; a mark once greyed stays greyed.
    EXPECT_EQ(page.Label("Label124").colour, LabelColour::Red);
    EXPECT_FALSE(page.Label("Label124").enabled);
    // 3DNow! was red and greyed on the Pentium 4; now green but still greyed.
    EXPECT_EQ(page.Label("Label120").colour, LabelColour::Green);
    EXPECT_FALSE(page.Label("Label120").enabled);
    // Marks()[5] is the "3DNow:" mark in the order shown at 988. Its supported value follows the
    // latest processor even though its label stays greyed.
    EXPECT_EQ(page.Marks()[5].supported, true);
}

// On NT or Linux, the version line is ProductName, " Build ", then CurrentBuildNumber from the NT
// CurrentVersion key. On "Windows 9X" or an empty platform, Label192 keeps its design caption.
TEST_F(ProcessorPageTest, VersionLine) {
    RegistryTable registry;
    registry.AddKey(RegistryRoot::LocalMachine, kNtCurrentVersionKey,
                    {{"ProductName", "Debian GNU/Linux 12 (bookworm)"}, {"CurrentBuildNumber", "6.1.0-18-amd64"}});
    // A registry with no key. Like a null registry, it gives empty parts around " Build ".
    RegistryTable empty;
    struct Case {
        const char* platform;
        const RegistrySource* registry;
        const char* line;
    };
    const Case cases[] = {
        {"Windows 9X", &registry, "Label192"},
        {"", &registry, "Label192"},
        {"Windows NT", &registry, "Debian GNU/Linux 12 (bookworm) Build 6.1.0-18-amd64"},
        {"Linux", &registry, "Debian GNU/Linux 12 (bookworm) Build 6.1.0-18-amd64"},
        {"Linux", &empty, " Build "},
        {"Linux", nullptr, " Build "},
    };
    // One CPUID source serves every case, but each case activates a fresh page.
    const RecordedCpuid cpu = test::LoadRecordedCpu("GenuineIntel0000673_P3_Katmai_CPUID.txt");
    ScopedCpuidSource source(cpu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        FixedClock clock{{500.0f}};
        PageSources sources = clock.Sources();
        sources.os_platform = c.platform;
        sources.registry = c.registry;
        ProcessorPage page;
        FormActivate(page, sources);
        EXPECT_EQ(page.Label("Label192").caption, c.line);
        // The version line is the last row and its origin is System, unlike the clock and
        // processor rows.
        EXPECT_EQ(page.Rows().back().value, c.line);
        EXPECT_EQ(page.Rows().back().origin, ValueOrigin::System);
    }
}

// Rows() lists each value control once, in the order the page lays them out. Label192 comes last.
TEST_F(ProcessorPageTest, RowsInPageOrder) {
    FixedClock clock{{1600.0f}};
    const ProcessorPage page = Activate(test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt"), clock);
    const std::vector<PageRow> rows = page.Rows();

    std::vector<std::string> order;
    for (const PageRow& row : rows) order.push_back(row.value_name);
    EXPECT_EQ(order, (std::vector<std::string>{
                         "Panel9", "Panel15", "Panel10", "Panel33", "Panel11", "Panel12", "Panel13", "Panel16",
                         "Panel14", "Panel25", "Panel17", "Panel18", "Panel19", "Panel20", "Panel21", "Panel22",
                         "Panel23", "Panel26", "Panel34", "Panel35", "Panel36", "Panel37", "Panel38", "Panel39",
                         "Label192"}));
    // Every value panel of the page has exactly one row.
    for (const auto& [name, panel] : page.Panels()) {
        // Checks the other direction: no panel is missing from the rows or listed twice.
        EXPECT_EQ(std::count(order.begin(), order.end(), name), 1) << name;
    }

    EXPECT_EQ(rows[0].caption, "Instruction set:");
    EXPECT_EQ(rows[0].caption_name, "Label5");
    EXPECT_EQ(rows[0].value, "X86-(IA32)");
    EXPECT_EQ(rows[4].caption, "Porcessor:");
    EXPECT_EQ(rows[5].caption, "Codename;");
    EXPECT_EQ(rows[9].caption, "Brand:");
    // A row keeps separate enabled states for its caption and its value. Here the brand value is
    // greyed while its caption is not.
    EXPECT_TRUE(rows[9].caption_enabled);
    EXPECT_FALSE(rows[9].value_enabled);
    EXPECT_EQ(rows[9].value, "9");
    EXPECT_EQ(rows[13].caption, "Family:");
    // The family, model and stepping rows appear twice. Rows 10 to 12 are labelled "[Standard]"
    // and rows 13 to 15 "[Extended]".
    EXPECT_EQ(rows[13].row_caption, "[Extended]");
    EXPECT_EQ(rows[13].row_caption_name, "Label117");
    EXPECT_EQ(rows[12].row_caption, "[Standard]");
    EXPECT_EQ(rows[12].value, "4 (B0)");
    EXPECT_EQ(rows[16].caption, "");
    EXPECT_EQ(rows[16].value_name, "Panel23");
    EXPECT_EQ(rows[17].caption, "Processor speed:");
    EXPECT_EQ(rows[17].value, "1600 MHz");
    EXPECT_EQ(rows[17].origin, ValueOrigin::Clock);
    EXPECT_EQ(rows[18].unit, "K" MU "OP");
    EXPECT_EQ(rows[18].unit_name, "Label129");
    EXPECT_EQ(rows[22].unit, "Mhz");
    EXPECT_EQ(rows[22].origin, ValueOrigin::Clock);
    EXPECT_EQ(rows[23].origin, ValueOrigin::Clock);
    EXPECT_EQ(rows[20].origin, ValueOrigin::Processor);

    std::vector<std::string> marks;
    for (const FeatureMark& mark : page.Marks()) {
        // supported is an optional, so a mark that was never set compares unequal to true and
        // reads "-".
        marks.push_back(mark.caption + (mark.supported == true ? "+" : "-"));
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"MMX+", "MMX+-", "SSE+", "SSE2+", "SSE3-", "3DNow:-", "3DNow+-"}));
}

// Runs a spread of vendors and generations through a full activation each.
TEST_F(ProcessorPageTest, EveryRecordedProcessorFillsThePage) {
    // Every recording runs through all steps without a fault; the vendor and
    // the clock reach their panels.
    const char* files[] = {
        "AuthenticAMD0000500_K5_CPUID.txt", "AuthenticAMD00005D4_K62Plus_CPUID.txt",
        "AuthenticAMD0A60F12_K19_Raphael_04_CPUID.txt", "CentaurHauls0000541_WinChipC6_CPUID.txt",
        "CyrixInstead0000600_MII_CPUID.txt", "GenuineIntel0000480_486_CPUID.txt",
        "GenuineIntel00106A4_Bloomfield_CPUID.txt", "RiseRiseRise0000580_mP6II_CPUID.txt",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        FixedClock clock{{100.0f}};
        const ProcessorPage page = Activate(test::LoadRecordedCpu(file), clock);
        // Each recording's file name begins with the twelve-character vendor text, which must
        // reach Panel10 unchanged.
        EXPECT_EQ(page.Panel("Panel10").caption, std::string(file, 12));
        EXPECT_EQ(page.Panel("Panel26").caption, "100 MHz");
        // Recordings whose names begin "AuthenticAMD00005" are expected to measure twice, as in
        // the K6-2 test; all the others measure once.
        EXPECT_EQ(page.ClockReadings().size(), std::string(file).starts_with("AuthenticAMD00005") ? 2u : 1u);
    }
}

#undef MU

}  // namespace
}  // namespace quintrel
