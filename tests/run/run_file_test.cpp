// Run files: a run written and read back is the same run; every kind of bad
// file is refused with one line naming the file and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "run/run_file.h"
#include "run/run_record.h"
#include "cpuinfo/identify.h"
#include "cpuinfo/made_processor.h"
#include "cpuinfo/processor_page.h"
#include "support/fixtures.h"
#include "support/temp_directory.h"
#include "text/ansi_text.h"

namespace quintrel {
namespace {

// Directory of the recorded run files kept as fixtures; the trailing slash lets callers append a
// bare file name, as in RunsDir() + "turin-vm.json".
std::string RunsDir() { return std::string(QUINTREL_TEST_DATA) + "/runs/"; }

// Builds one run that reaches every field of the run file: a fractional tick figure, a cycle
// figure of 11/3, a kernel with spread, samples, left-out count and a second speed, a kernel with
// a fault and no figures, a brand with a byte above 0x7F, and the logical processor and core type.
// Each call builds the same record, so tests compare a loaded file against a fresh SampleRun().
RunRecord SampleRun() {
    KernelFiguresTable figures;
    figures.source = CycleSource::Calibrated;
    figures.core_mhz = 3593.25;
    figures.tsc_mhz = 2596.356203;
    figures.runs = 5;
    // Each kernel runs 1000 iterations; the total is ticks per iteration times 1000, truncated to
    // a whole number by the cast, while the per-iteration figure is kept as given.
    const auto ran = [&](KernelId id, double ticks, double cycles, double low, double high) {
        figures[id] = test::RanKernel(1000, static_cast<std::uint64_t>(ticks * 1000), ticks, cycles, low, high);
    };
    ran(KernelId::MmxPaddd, 0.83, 1.15, 1.1, 1.2);
    ran(KernelId::FpuFsqrt, 27.0, 27.0, 26.9, 27.1);
    // Full precision: 11/3 must come back bit for bit.
    ran(KernelId::SseDivps, 8.0, 11.0 / 3.0, 3.5, 3.9);
    // How the samples went: spread, left-out count, a second speed.
    figures[KernelId::SseSqrtss] = test::TwoSpeedSqrtss(4.95, 5.01, 800, 17);
    // A kernel whose every sample was left out: samples and left_out are both 4, which stays
    // within the rule that left_out may not exceed samples, and the fault text reappears in the
    // run's measurement warnings.
    figures[KernelId::Sse2Sqrtsd].fault = "all 4 samples were disturbed";
    figures[KernelId::Sse2Sqrtsd].samples = 4;
    figures[KernelId::Sse2Sqrtsd].left_out = 4;
    // Fields that files of earlier programs lack; the second test checks that those files still
    // load without them.
    figures.logical_processor = 3;
    figures.core_type = "performance";
    // The fields in the order the later tests use them: vendor, signature, brand, name, codename,
    // microarchitecture and hypervisor. They need not agree with one another, since the file only
    // carries them as text.
    RunProcessor processor{"AuthenticAMD", "0A10F11", "AMD EPYC 7B13 \xB5", "Athlon ST", "Clawhammer", "Zen 3", "KVM"};
    RunOutcome outcome;
    outcome.state.Figures = figures;
    // The TSC clock in ticks per second: 2596.356203 MHz times one million gives 2,596,356,203.
    outcome.state.TscPerSecond = 2'596'356'203;
    outcome.program = "quintrel-cli";
    outcome.program_version = "0.17";
    outcome.date = "2026-12-12T20:15:03Z";
    // The processor is set after RecordOfRun, so the sample carries these fixed texts whatever
    // RecordOfRun put there.
    RunRecord run = RecordOfRun(outcome);
    run.processor = processor;
    return run;
}

TEST(RunFile, RoundTripKeepsEveryFigureAndText) {
    const RunRecord run = SampleRun();
    // The file name passed to ParseRunFile only labels error messages; every message starts with
    // it.
    const RunRecord back = ParseRunFile(FormatRunFile(run), "x.json");
    EXPECT_EQ(back, run);
    // Full precision: 11/3 comes back bit for bit.
    EXPECT_EQ(*back.Cycles(KernelId::SseDivps), 11.0 / 3.0);
    // Every kernel of the table that has one, those that did not run without figures.
    EXPECT_EQ(back.kernels.size(), 46u);
    // A kernel that did not run is still written, with ran false and no cycles, while
    // ThreeDNowDiv24 has no entry at all, so Find returns null for it.
    const KernelRecord* pfadd = back.Find(KernelId::ThreeDNowPfadd);
    ASSERT_NE(pfadd, nullptr);
    EXPECT_FALSE(pfadd->ran);
    EXPECT_FALSE(pfadd->cycles.has_value());
    EXPECT_EQ(back.Find(KernelId::ThreeDNowDiv24), nullptr);
    // The file is UTF-8: the brand's micro sign is two bytes there.
    EXPECT_NE(FormatRunFile(run).find("\"AMD EPYC 7B13 \xC2\xB5\""), std::string::npos);
}

TEST(RunFile, HoldsHowTheSamplesWentAndOlderFilesLackIt) {
    const RunRecord run = SampleRun();
    const KernelRecord* sqrtss = run.Find(KernelId::SseSqrtss);
    ASSERT_NE(sqrtss, nullptr);
    // The spread, samples, left-out count and note from TwoSpeedSqrtss come through RecordOfRun
    // unchanged.
    EXPECT_EQ(sqrtss->spread_low, 4.95);
    EXPECT_EQ(sqrtss->spread_high, 5.01);
    EXPECT_EQ(sqrtss->samples, 800);
    EXPECT_EQ(sqrtss->left_out, 17);
    EXPECT_EQ(sqrtss->note, "two speeds: 4.97 and 11.9 cycles; the slower one after an interruption");
    EXPECT_EQ(run.logical_processor, 3);
    EXPECT_EQ(run.core_type, "performance");
    EXPECT_EQ(run.measurement_warnings,
              std::vector<std::string>{"Sse2Sqrtsd has no figure: all 4 samples were disturbed."});
    // The same run with all these fields must also survive format and parse.
    EXPECT_EQ(ParseRunFile(FormatRunFile(run), "x.json"), run);

    // A file of an earlier program has none of it and reads as before.
    const RunRecord old = LoadRunFile(RunsDir() + "pentium4-northwood.json");
    EXPECT_FALSE(old.logical_processor.has_value());
    EXPECT_TRUE(old.measurement_warnings.empty());
    for (const KernelRecord& kernel : old.kernels) {
        // Each of spread_low, samples and left_out must be empty or zero; the streamed kernel name
        // tells which kernel failed.
        EXPECT_FALSE(kernel.spread_low || kernel.samples || kernel.left_out) << kernel.kernel;
        EXPECT_EQ(kernel.note, "");
    }

    // What makes no sense is refused.
    struct Case {
        // Text to find in the formatted file, the text put in its place at its first occurrence,
        // and a piece the error message must contain.
        const char* replace;
        const char* with;
        const char* fault;
    } cases[] = {
        {"\"spread_low\": 4.95", "\"spread_low\": 5.5", "spread_low 5.5 is above spread_high 5.01"},
        {"\"spread_high\": 5.01", "\"spread_high\": null", "spread_low and spread_high go together"},
        {"\"left_out\": 17", "\"left_out\": 900", "left_out 900 is more than the 800 samples"},
        {"\"logical_processor\": 3", "\"logical_processor\": -1", "logical_processor: -1 is out of range"},
        {"\"measurement_warnings\": [", "\"measurement_warnings\": [1, ", "measurement_warnings[0]: expected a text"},
    };
    // Each case starts from a fresh copy of the formatted run, so only one fault is present at a
    // time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace);
        std::string text = FormatRunFile(run);
        const std::size_t at = text.find(c.replace);
        // The search relies on the formatter writing "key": value with one space; if that layout
        // changes the ASSERT stops the case and prints the whole text instead of letting the parse
        // succeed unnoticed.
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, std::string(c.replace).size(), c.with);
        try {
            ParseRunFile(text, "x.json");
            // Reached only when the parser did not throw, so an accepted bad file fails the case.
            ADD_FAILURE() << "accepted";
        } catch (const RunFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
        }
    }
}

TEST(RunFile, SaveAndLoadThroughTheFileSystem) {
    test::WorkingDirectory dir("run_file");
    const std::string path = (dir.Path() / "run.json").string();
    // SaveRunFile and LoadRunFile go through a real file, so this also covers reading the bytes
    // back from disk, not only parsing a string.
    SaveRunFile(path, SampleRun());
    EXPECT_EQ(LoadRunFile(path), SampleRun());
    // A failed write leaves the earlier file as it was.
    EXPECT_THROW(SaveRunFile((dir.Path() / "no-such-dir" / "run.json").string(), SampleRun()), FileWriteError);
    EXPECT_EQ(LoadRunFile(path), SampleRun());
}

TEST(RunFile, RecordedFilesLoad) {
    const RunRecord turin = LoadRunFile(RunsDir() + "turin-vm.json");
    EXPECT_EQ(turin.processor.vendor, "AuthenticAMD");
    EXPECT_TRUE(turin.Cycles(KernelId::FpuFsqrt).has_value());
    const RunRecord p4 = LoadRunFile(RunsDir() + "pentium4-northwood.json");
    // The older file records 3 repeats, has no entry for Sse2Addpd, and its FpuFsqrt figure is
    // compared with EXPECT_DOUBLE_EQ since it is read from decimal text.
    EXPECT_EQ(p4.runs, 3);
    EXPECT_EQ(p4.Find(KernelId::Sse2Addpd), nullptr);
    EXPECT_DOUBLE_EQ(*p4.Cycles(KernelId::FpuFsqrt), 61.04);
}

// A run names its processor as the identification of the page names it:
// the signature too, even where the page was filled from another source
// than the one in force when the run is recorded.
TEST(RunFile, TheProcessorComesFromThePagesIdentification) {
    const RecordedCpuid recording = test::LoadRecordedCpu("AuthenticAMD0A10F11_K19_Genoa_KVM_CPUID.txt");
    ProcessorPage page;
    {
        // The block limits the ScopedCpuidSource to the page's activation, so the checks below run
        // on what the page kept, not on the recording.
        ScopedCpuidSource source(recording);
        PageSources sources;
        // The clock measurement returns a fixed 1000 MHz whatever its argument, and the separator
        // is fixed, so the page does not depend on the machine running the test.
        sources.measure_clock = [](std::int32_t) { return 1000.0f; };
        sources.decimal_separator = [] { return '.'; };
        FormActivate(page, sources);
    }
    const RunProcessor expected{"AuthenticAMD", "0A10F11", "AMD EPYC", "EPYC", "Genoa", "Zen 4", "KVM"};
    ASSERT_TRUE(page.Identified().has_value());
    // ProcessorOf takes every field, signature included, from the page's identification.
    EXPECT_EQ(ProcessorOf(*page.Identified()), expected);
    // A processor of the legacy tables: their name and codename, no
    // microarchitecture, no hypervisor.
    {
        // The same page is activated again with a second recording; the expectations below show
        // that the identification it keeps is the newer one.
        const RecordedCpuid recorded = test::LoadRecordedCpu("GenuineIntel0000F24_P4_Northwood_CPUID.txt");
        ScopedCpuidSource source(recorded);
        PageSources sources;
        sources.measure_clock = [](std::int32_t) { return 1600.0f; };
        FormActivate(page, sources);
    }
    // A processor of the legacy tables has an empty microarchitecture and hypervisor.
    const RunProcessor northwood{"GenuineIntel", "0000F24", "Intel(R) Pentium(R) 4 CPU 1.60GHz", "Pentium 4a",
                                 "Northwood", "", ""};
    ASSERT_TRUE(page.Identified().has_value());
    EXPECT_EQ(ProcessorOf(*page.Identified()), northwood);
}

// The run files kept as fixtures name their processors as this program's
// tables do for their vendor, signature and brand string.
TEST(RunFile, RecordedFilesNameTheirProcessorsAsTheTablesDo) {
    for (const char* name : {"turin-vm.json", "pentium4-northwood.json"}) {
        SCOPED_TRACE(name);
        const RunRecord run = LoadRunFile(RunsDir() + name);
        RecordedCpuid cpu;
        // A minimal CPUID recording built from the file's own texts: leaf 0 gives the vendor, leaf
        // 1 the signature, and leaf 0x80000000 names 0x80000004 as the highest extended leaf so
        // that the three brand leaves are read.
        cpu.Set(0, 0, test::VendorLeaf(run.processor.vendor, 1));
        // The signature text is read as hexadecimal, e.g. "0000F24" becomes 0xF24 in the first
        // register.
        cpu.Set(1, 0, {static_cast<std::uint32_t>(std::stoul(run.processor.signature, nullptr, 16)), 0, 0, 0});
        cpu.Set(0x80000000, 0, {0x80000004, 0, 0, 0});
        // The brand goes into 48 zeroed bytes, 16 per leaf: a shorter brand is padded with zeros,
        // and copy stops at 48 characters for a longer one.
        char bytes[48] = {};
        run.processor.brand.copy(bytes, sizeof bytes);
        for (std::uint32_t i = 0; i < 3; ++i) cpu.Set(0x80000002 + i, 0, test::TextRegisters(bytes + 16 * i));
        const Identification id = Identify(cpu);
        // A modern identification is checked on name, codename and microarchitecture; a legacy one
        // only on codename.
        if (id.modern) {
            EXPECT_EQ(run.processor.name, id.modern->name);
            EXPECT_EQ(run.processor.codename, id.modern->codename);
            EXPECT_EQ(run.processor.microarchitecture, id.modern->microarchitecture);
        } else {
            EXPECT_EQ(run.processor.codename, id.legacy.codename);
        }
    }
}

// The valid document the malformed cases start from.
std::string Valid() { return FormatRunFile(SampleRun()); }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // Throwing when the text is absent makes a changed formatter fail the test at once, rather
    // than leaving a case that tests the valid file.
    if (at == std::string::npos) throw std::logic_error("fixture lacks " + from);
    return text.replace(at, from.size(), to);
}

struct Malformed {
    const char* what;
    std::string text;
    // Only the start of the message is given, so each case names the fault without repeating the
    // file name.
    const char* message;  // the part of the message after "bad.json: "
};

TEST(RunFile, MalformedFilesAreRefusedWithTheFault) {
    const std::string valid = Valid();
    // Replace changes only the first occurrence, which fixes where each fault lands: the first
    // "cycles": 27.0 and "ticks": 27.0 belong to FpuFsqrt at kernels[9], and the first "ran": true
    // to MmxPaddd at kernels[0]. 1e300 is parsed and then refused as out of range for the field,
    // while 1e400 does not fit a double and the whole document is refused. The did-not-run case
    // depends on the formatter's six-space indentation, and the last case adds kMaxRunFileBytes
    // spaces, so the text is over the limit whatever the size of the valid file.
    const Malformed cases[] = {
        {"empty", "", "empty file"},
        {"blank", " \n\t", "empty file"},
        {"a CPUID recording", "CPUID 00000000: 0000001C-68747541-444D4163-69746E65\n", "not a run file: not JSON"},
        {"cut short", valid.substr(0, valid.size() / 2), "the file ends too early"},
        {"other JSON", R"({"program": "quintrel-cli", "version": "0.17"})", "not a run file (it lacks \"format\""},
        {"a list", "[1, 2, 3]", "not a run file: the document is not a JSON object"},
        {"newer version", Replace(valid, "\"version\": 1", "\"version\": 2"), "format version 2 is newer than this program reads (up to 1)"},
        {"version as text", Replace(valid, "\"version\": 1", "\"version\": \"1\""), "version: expected a whole number, found a text"},
        {"version 0", Replace(valid, "\"version\": 1", "\"version\": 0"), "version: 0 is out of range"},
        {"no processor", Replace(valid, "\"processor\"", "\"processors\""), "processor: missing"},
        {"no vendor", Replace(valid, "\"vendor\": \"AuthenticAMD\",", ""), "processor.vendor: missing"},
        {"bad date", Replace(valid, "2026-12-12T20:15:03Z", "yesterday"), "date: \"yesterday\" is not a date"},
        {"unknown source", Replace(valid, "\"calibrated\"", "\"guessed\""), "clock.cycle_source: unknown source \"guessed\""},
        {"clock out of range", Replace(valid, "\"core_mhz\": 3593.25", "\"core_mhz\": 1e300"), "clock.core_mhz: 1e+300 is out of range"},
        {"number beyond a double", Replace(valid, "\"core_mhz\": 3593.25", "\"core_mhz\": 1e400"), "not a run file: it holds a number beyond any range"},
        {"negative clock", Replace(valid, "\"core_mhz\": 3593.25", "\"core_mhz\": -5"), "clock.core_mhz: -5 is out of range"},
        {"repeats out of range", Replace(valid, "\"runs\": 5", "\"runs\": 100000"), "runs: 100000 is out of range"},
                {"kernels not a list", R"({"format": "quintrel-run", "version": 1, "date": "2026-01-01", "processor": {"vendor": "x"},
             "clock": {"cycle_source": "core clock"}, "kernels": {"MmxPaddd": 1}})", "kernels: expected a list, found an object"},
        {"cycles out of range", Replace(valid, "\"cycles\": 27.0", "\"cycles\": 2e6"), "kernels[9] (FpuFsqrt).cycles: 2e+06 is out of range"},
        {"negative ticks", Replace(valid, "\"ticks\": 27.0", "\"ticks\": -1"), "kernels[9] (FpuFsqrt).ticks: -1 is out of range"},
        {"cycles as text", Replace(valid, "\"cycles\": 27.0", "\"cycles\": \"27\""), "kernels[9] (FpuFsqrt).cycles: expected a number, found a text"},
        {"min above cycles", Replace(valid, "\"cycles_min\": 3.5", "\"cycles_min\": 4.5"), "cycles_min 4.5 is above cycles 3.66667"},
        {"figures of a kernel that did not run", Replace(valid, "\"ran\": false,\n      \"cycles\": null", "\"ran\": false,\n      \"cycles\": 3"), "a kernel that did not run has no figures"},
        {"ran without figures", Replace(Replace(valid, "\"cycles\": 27.0", "\"cycles\": null"), "\"ticks\": 27.0", "\"ticks\": null"), "kernels[9] (FpuFsqrt): a kernel that ran needs cycles or ticks"},
        {"ran not a flag", Replace(valid, "\"ran\": true", "\"ran\": 1"), "kernels[0] (MmxPaddd).ran: expected true or false"},
        {"kernel twice", Replace(valid, "\"kernel\": \"MmxPsubusw\"", "\"kernel\": \"MmxPaddd\""), "kernels[1] (MmxPaddd): listed twice"},
        {"kernel name with markup", Replace(valid, "\"kernel\": \"MmxPsubusw\"", "\"kernel\": \"<b>x</b>\""), "kernels[1].kernel: \"<b>x</b>\" is not a kernel name"},
        {"huge text", Replace(valid, "\"Zen 3\"", "\"" + std::string(300, 'z') + "\""), "processor.microarchitecture: text too long (300 characters, at most 256)"},
        {"not UTF-8", Replace(valid, "Clawhammer", "Claw\xFFhammer"), "not a run file: not JSON"},
        {"too large", valid + std::string(kMaxRunFileBytes, ' '), "too large for a run file"},
    };
    for (const Malformed& bad : cases) {
        SCOPED_TRACE(bad.what);
        try {
            ParseRunFile(bad.text, "bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const RunFileError& error) {
            // Every refusal must start with the file name, contain the expected fault and fit on
            // one line.
            const std::string what = error.what();
            EXPECT_EQ(what.find("bad.json: "), 0u) << what;
            EXPECT_NE(what.find(bad.message), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

TEST(RunFile, FilesThatCannotBeRead) {
    test::WorkingDirectory dir("run_file");
    EXPECT_THROW(
        {
            try {
                // The rethrow after checking Reason lets EXPECT_THROW see the exception; Reason
                // must be exactly "no such file".
                LoadRunFile(dir.Path() / "absent.json");
            } catch (const RunFileError& error) {
                EXPECT_EQ(error.Reason(), "no such file");
                throw;
            }
        },
        RunFileError);
    // A directory is refused with the same error type rather than read as an empty file.
    EXPECT_THROW(LoadRunFile(dir.Path()), RunFileError);
    // A device never ends: the reader stops past the limit.
    try {
        // /dev/zero yields bytes without end, so only a limit on the bytes read makes the load
        // stop; it must end with a "too large" refusal.
        LoadRunFile("/dev/zero");
        ADD_FAILURE() << "accepted /dev/zero";
    } catch (const RunFileError& error) {
        EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos) << error.what();
    }
}

TEST(RunFile, TitleNamesTheProcessorAndFitsTheLegend) {
    RunRecord run;
    run.processor.vendor = "GenuineIntel";
    // With only a vendor, the title is the vendor.
    EXPECT_EQ(RunTitle(run), "GenuineIntel");
    run.processor.name = "Pentium 4";
    run.processor.codename = "Northwood";
    // Name and codename are joined with one space.
    EXPECT_EQ(RunTitle(run), "Pentium 4 Northwood");
    run.processor.brand = "  Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz";
    const std::string title = RunTitle(run, 24);
    EXPECT_EQ(title.size(), 24u);
    // The leading spaces of the brand are dropped, leaving 41 characters; to fit 24, the title
    // keeps the first 11, three dots and the last 10: "Intel(R) Co" + "..." + " @ 3.70GHz".
    EXPECT_EQ(title, "Intel(R) Co... @ 3.70GHz");
    run.processor.brand = "A\x7F" "B";  // a recorded brand string holding DEL
    // The DEL byte becomes '?', so a recorded control character cannot reach the legend.
    EXPECT_EQ(RunTitle(run), "A?B");
}

}  // namespace
}  // namespace quintrel

namespace quintrel {
namespace {

// The processor of a run comes from its identification alone: a processor of
// the legacy tables and one of the modern table, from their recordings.
TEST(RunRecord, ProcessorIsTheIdentifications) {
    struct Case {
        const char* dump;
        RunProcessor expected;
    };
    const Case cases[] = {
        {"GenuineIntel0000F24_P4_Northwood_CPUID.txt",
         {"GenuineIntel", "0000F24", "", "", "Northwood", "", ""}},
        {"AuthenticAMD0A60F12_K19_Raphael_04_CPUID.txt",
         {"AuthenticAMD", "0A60F12", "", "Ryzen 9", "Raphael", "Zen 4", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dump);
        const Identification id = Identify(test::LoadRecordedCpu(c.dump));
        RunProcessor processor = ProcessorOf(id);
        EXPECT_EQ(processor.vendor, c.expected.vendor);
        EXPECT_EQ(processor.signature, c.expected.signature);
        EXPECT_EQ(processor.codename, c.expected.codename);
        EXPECT_EQ(processor.microarchitecture, c.expected.microarchitecture);
        // The name is checked only where the case gives one; the legacy case leaves it empty.
        if (!c.expected.name.empty()) {
            EXPECT_EQ(processor.name, c.expected.name);
        }
        EXPECT_EQ(processor.brand, Trimmed(id.brand));
        // The brand is the identification's brand trimmed, with no space left at either end.
        EXPECT_TRUE(processor.brand.empty() || (processor.brand.front() != ' ' && processor.brand.back() != ' '));
    }
}

// One list of warnings, whoever shows them.
TEST(RunRecord, WarningsFollowTheRun) {
    RunOutcome outcome;
    outcome.state.Figures.runs = 1;
    outcome.state.Figures.source = CycleSource::Calibrated;
    for (const KernelEntry& entry : kKernelTable) {
        // Only the FPU and SSE families run; the three other families each give a FamilyNotRun
        // warning.
        if (entry.family == KernelFamily::Fpu || entry.family == KernelFamily::Sse) {
            outcome.state.Figures[entry.id] = test::RanKernel(10, 20, 2.0, 2.0, 2.0, 2.0);
        }
    }
    // A zero cycle figure gives the ZeroFigure warning, last in the list.
    outcome.state.Figures[KernelId::SseAddps].cycles = 0;
    const auto kinds = [](const RunRecord& run) {
        std::vector<RunWarningKind> out;
        for (const RunWarning& warning : RunWarnings(run)) out.push_back(warning.kind);
        return out;
    };
    RunRecord run = RecordOfRun(outcome);
    using W = RunWarningKind;
    EXPECT_EQ(kinds(run), (std::vector<W>{W::FamilyNotRun, W::FamilyNotRun, W::FamilyNotRun, W::ZeroFigure}));
    EXPECT_EQ(RunWarningTexts(run).front(), "MMX not run on this processor: its tables show no figures.");
    // Family and zero-figure warnings stay out of the one-line summary; with the flags of a plain
    // run the line is empty.
    EXPECT_EQ(RunWarningLine(RunWarnings(run)), "");

    // The three remaining combinations of priority_raised and busy each give their own summary
    // line.
    outcome.state.Figures.priority_raised = false;
    outcome.state.Figures.busy = true;
    run = RecordOfRun(outcome);
    EXPECT_EQ(kinds(run).back(), W::Busy);
    EXPECT_EQ(RunWarningLine(RunWarnings(run)), "Figures may be high: busy, low priority");
    outcome.state.Figures.busy = false;
    EXPECT_EQ(RunWarningLine(RunWarnings(RecordOfRun(outcome))), "Figures may be high: priority not raised");
    outcome.state.Figures.priority_raised = true;
    outcome.state.Figures.busy = true;
    EXPECT_EQ(RunWarningLine(RunWarnings(RecordOfRun(outcome))), "Figures may be high: the machine was busy");
}

// quintrel-cli --benchmark --json holds its run file under "benchmark".
TEST(RunFile, TheBenchmarkDocumentOfQuintrelCliReadsAsItsRun) {
    const RunRecord run = SampleRun();
    const std::string document = "{\"program\": \"quintrel-cli\", \"version\": \"0.17\", \"source\": \"this machine\", "
                                 "\"benchmark\": " + FormatRunFile(run) + "}";
    // A document holding a run file under "benchmark" parses to that run; the outer program,
    // version and source are not part of it.
    EXPECT_EQ(ParseRunFile(document, "run.json"), run);
    // A document without a run file in it is still refused.
    EXPECT_THROW(ParseRunFile("{\"benchmark\": {\"flags\": {}}}", "x.json"), RunFileError);
    EXPECT_THROW(ParseRunFile("{\"benchmark\": 3}", "x.json"), RunFileError);
}

}  // namespace
}  // namespace quintrel
