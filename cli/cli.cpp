#include "cli/cli.h"

#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "cli/benchmark_output.h"
#include "cli/compare_output.h"
#include "cli/instructions_output.h"
#include "cli/listing.h"
#include "cli/options.h"
#include "cli/recording.h"
#include "cpuinfo/cpuid_dump.h"
#include "cpuinfo/cpuid_source.h"
#include "cpuinfo/processor_page.h"
#include "measure/fpu_control.h"
#include "platform/atomic_file.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "run/headless.h"
#include "report/report_html.h"
#include "run/run_record.h"
#include "sysinfo/game_info.h"

#ifndef QUINTREL_VERSION
#define QUINTREL_VERSION "unknown"
#endif

namespace quintrel {
namespace {

using json = nlohmann::ordered_json;

// A message as one line: control characters (a newline in a file name, an
// escape sequence) become "?".
std::string OneLine(std::string text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return text;
}

// The run was asked to stop by a signal.
struct RunInterrupted {
    int signal;
};

json Document(const char* source) {
    return json{{"program", "quintrel-cli"}, {"version", CliVersion()}, {"source", source}};
}

void WriteJson(std::ostream& out, const json& document) {
    // Every text is converted to UTF-8 on the way in; a file name given on
    // the command line need not be, so bytes that are not UTF-8 are
    // replaced rather than failing the whole document.
    out << document.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

// Every figure quintrel-cli writes has a point before its decimals, whatever
// the user's locale: the clock of the listing as the benchmark's clocks and
// cycles and the JSON numbers, so that one output never mixes two rules and
// scripts read it the same everywhere. (The desktop program's page uses the
// user's separator.)
char CliDecimalSeparator() { return '.'; }

// "--load -" reads standard input, "--save -" writes standard output.
constexpr char kStandardStreamName[] = "-";

// The name a recording or run file goes by in messages and in the output.
std::string RecordingName(const std::string& load_file) {
    return load_file == kStandardStreamName ? "standard input" : load_file;
}

RecordedCpuid LoadRecording(const std::string& load_file, const CliEnvironment& environment) {
    const std::string name = RecordingName(load_file);
    RecordedCpuid recording = load_file == kStandardStreamName
                                  ? LoadCpuidDump(environment.input != nullptr ? *environment.input : std::cin, name)
                                  : LoadCpuidDump(load_file);
    // Leaf 0 gives the vendor and the highest leaf, on which everything else
    // on the page depends: without it the page would be a list of blanks.
    if (recording.Answers().count({0, 0}) == 0) {
        throw CpuidDumpError(name, 0, "no leaf 0: vendor and highest leaf unknown");
    }
    return recording;
}

int ListProcessor(const CliOptions& options, std::ostream& out, const CliEnvironment& environment) {
    std::optional<RecordedCpuid> recording;
    if (options.load_file) recording = LoadRecording(*options.load_file, environment);

    PageSources sources;
    std::optional<TGameInfo> own_info;
    if (recording) {
        // The clock of this machine has nothing to say about a recorded
        // processor; its rows are left out of the listing.
        sources.measure_clock = [](std::int32_t) { return 0.0f; };
    } else {
        const TGameInfo& info = environment.game_info != nullptr ? *environment.game_info : own_info.emplace();
        sources = PageSources::ThisMachine(info.OSPlatform(), info.System().Registry());
        if (environment.measure_clock) sources.measure_clock = environment.measure_clock;
    }
    sources.decimal_separator = CliDecimalSeparator;

    std::optional<ScopedCpuidSource> source;
    if (recording) source.emplace(*recording);
    const ProcessorPage page = FilledProcessorPage(sources);
    std::optional<ProcessorCounts> processors;
    if (!recording) processors = environment.processor_counts ? environment.processor_counts() : CountProcessors();
    const Listing listing = MakeListing(
        page, options.load_file ? std::optional(RecordingName(*options.load_file)) : std::nullopt, processors);

    if (options.json) {
        json document = Document(recording ? "recording" : "this machine");
        document["recording"] = options.load_file ? json(*options.load_file) : json(nullptr);
        document["processor"] = ListingJson(listing);
        WriteJson(out, document);
    } else {
        out << ListingText(listing);
    }
    return kExitSuccess;
}

int SaveRecording(const CliOptions& options, std::ostream& out, std::ostream& err, const CliEnvironment& environment) {
    const std::string date = environment.today ? environment.today() : TodayUtc();
    const RecordedCpuid recording = RecordProcessor(CliVersion(), date);
    const auto answers = recording.Answers().size();
    if (options.save_file == kStandardStreamName) {
        out << FormatCpuidDump(recording);
        err << "Saved " << answers << " CPUID answers of this processor to standard output.\n";
        return kExitSuccess;
    }
    // Saved to standard output (--save /dev/stdout), the recording is the
    // output: the confirmation goes beside it on standard error, so that the
    // recording can be piped into --load as it is.
    std::ostream& confirmation = IsStandardOutput(options.save_file) ? err : out;
    // The name is the user's: a symbolic link is followed, a device or pipe
    // is written into.
    WriteFileReplacing(options.save_file, FormatCpuidDump(recording), FileNaming::User);
    confirmation << "Saved " << answers << " CPUID answers of this processor to " << OneLine(options.save_file)
                 << ".\n";
    return kExitSuccess;
}

// The run files of --compare, read before anything is measured, so that a
// bad file fails at once rather than after the benchmark; "-" is standard
// input.
std::vector<CompareColumn> LoadCompareFiles(const CliOptions& options, const CliEnvironment& environment) {
    std::vector<CompareColumn> columns;
    for (const std::string& file : options.compare_files) {
        if (file == kStandardStreamName) {
            const std::string name = RecordingName(file);
            columns.push_back({name, true, LoadRunFile(environment.input != nullptr ? *environment.input : std::cin, name)});
        } else {
            columns.push_back({file, true, LoadRunFile(file)});
        }
    }
    return columns;
}

bool FormsByFamilyEmpty(const std::vector<CompareColumn>& columns) {
    for (const CompareColumn& column : columns) {
        if (!column.run.forms.empty()) return false;
    }
    return true;
}

void WriteComparison(const CliOptions& options, std::ostream& out, const std::vector<CompareColumn>& columns) {
    if (options.json) {
        json document = Document("comparison");
        document["compare"] = CompareJson(columns);
        if (!FormsByFamilyEmpty(columns)) document["compare_forms"] = FormsCompareJson(columns);
        WriteJson(out, document);
    } else {
        out << CompareText(columns) << FormsCompareText(columns);
    }
}

int CompareCommand(const CliOptions& options, std::ostream& out, const CliEnvironment& environment) {
    WriteComparison(options, out, LoadCompareFiles(options, environment));
    return kExitSuccess;
}

// This machine's processor page, with its clock, for the report.
ProcessorPage ThisProcessorPage(const CliEnvironment& environment, std::optional<TGameInfo>& own_info) {
    const TGameInfo& info = environment.game_info != nullptr ? *environment.game_info : own_info.emplace();
    PageSources sources = PageSources::ThisMachine(info.OSPlatform(), info.System().Registry());
    if (environment.measure_clock) sources.measure_clock = environment.measure_clock;
    sources.decimal_separator = CliDecimalSeparator;
    return FilledProcessorPage(sources);
}

int RunBenchmarkCommand(const CliOptions& options, std::ostream& out, std::ostream& err, const CliEnvironment& environment) {
    std::vector<CompareColumn> compare = LoadCompareFiles(options, environment);
    // A run can take minutes: every file it is to be written to is looked
    // at first, so that a folder that does not exist or a read-only file
    // fails now, not after the measurement.
    for (const std::string* file : {&options.save_run_file, &options.report_file}) {
        if (!file->empty()) CheckFileWritable(*file, FileNaming::User);
    }
    const bool terminal = environment.error_is_terminal ? environment.error_is_terminal()
                                                        : IsTerminal(StandardStream::Error);
    std::function<int()> columns = environment.error_columns;
    if (!columns) columns = [] { return TerminalColumns(StandardStream::Error); };

    std::optional<InterruptWatch> watch;
    std::function<int()> interruption = environment.interruption;
    if (!interruption) {
        watch.emplace("quintrel-cli: interrupted again: stopped at once, without results\n");
        interruption = [&watch] { return watch->Signal(); };
    }
    ProgressDisplay progress(err, terminal, columns, [&watch](bool open) {
        if (watch) watch->SetLineOpen(open);
    });
    auto stop_if_asked = [&interruption] {
        if (const int signal = interruption(); signal != 0) throw RunInterrupted{signal};
    };

    RunSettings settings = environment.run;
    settings.quick = options.quick;
    settings.program = "quintrel-cli";
    settings.program_version = CliVersion();
    if (environment.today) settings.date = environment.today;
    settings.measure_tsc_per_second = [&, measure = environment.run.measure_tsc_per_second] {
        stop_if_asked();
        progress.MeasuringTickRate();
        const std::int64_t ticks = measure();
        stop_if_asked();
        return ticks;
    };
    auto restore_priority = [&settings] { settings.set_priority(PriorityClass::Normal); };

    RunOutcome run;
    try {
        // The kernels cannot stop mid-loop: a signal is looked at after each
        // kernel, and the run ends there through its error path, which puts
        // the priority class back to idle before passing the stop on.
        run = RunBenchmarkRepeated(settings, options.repeat, [&](const RunProgress& step) {
            progress.KernelDone(step);
            stop_if_asked();
        });
    } catch (const RunInterrupted& stop) {
        restore_priority();
        progress.Finish();
        err << "quintrel-cli: interrupted: the benchmark stopped without results\n";
        return kExitSignalBase + stop.signal;
    } catch (...) {
        restore_priority();
        progress.Finish();
        throw;
    }
    restore_priority();
    progress.Finish();

    // A file that still cannot be written (a full disk, /dev/full, a file
    // made read-only meanwhile) must not take the results with it: the
    // tables are printed all the same, and the failures named after them.
    std::vector<std::string> write_failures;
    auto write_or_note = [&write_failures](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::exception& error) {
            write_failures.push_back(error.what());
        }
    };
    const RunRecord record = RecordOfRun(run);
    if (!options.save_run_file.empty()) {
        // Names the user gave: a symbolic link is followed, a device or pipe written into.
        write_or_note([&] {
            SaveRunFile(options.save_run_file, record, FileNaming::User);
            err << "quintrel-cli: run saved to " << OneLine(options.save_run_file) << "\n";
        });
    }
    if (!options.report_file.empty()) {
        // The report shows the processor page, with its clock and version line.
        std::optional<TGameInfo> own_info;
        const ProcessorPage page = ThisProcessorPage(environment, own_info);
        std::vector<RunRecord> references;
        for (const CompareColumn& column : compare) references.push_back(column.run);
        write_or_note([&] {
            WriteFileReplacing(options.report_file, SharedReportHtml(SharedReport{&page, record, references}),
                               FileNaming::User);
            err << "quintrel-cli: report written to " << OneLine(options.report_file) << "\n";
        });
    }
    if (!compare.empty()) compare.insert(compare.begin(), CompareColumn{"this machine", false, record});

    if (options.json) {
        json document = Document("this machine");
        document["benchmark"] = BenchmarkJson(run);
        if (!compare.empty()) document["compare"] = CompareJson(compare);
        WriteJson(out, document);
    } else {
        out << BenchmarkText(run);
        if (!compare.empty()) out << "\n" << CompareText(compare);
    }
    if (write_failures.empty()) return kExitSuccess;
    // The results first, so that on a terminal the failure is the last line.
    out.flush();
    for (const std::string& failure : write_failures) {
        err << "quintrel-cli: " << OneLine(failure) << " (the results went to standard output only)\n";
    }
    return kExitFailure;
}

}  // namespace

const char* CliVersion() { return QUINTREL_VERSION; }

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const CliEnvironment& environment) {
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const UsageError& error) {
        err << "quintrel-cli: " << OneLine(error.what()) << "\n"
            << UsageSynopsis() << "Try 'quintrel-cli --help' for more information.\n";
        return kExitUsage;
    }

    int status = kExitSuccess;
    try {
        switch (options.action) {
            case CliAction::Help:
                out << HelpText();
                break;
            case CliAction::Version:
                out << "quintrel-cli " << CliVersion() << "\n";
                break;
            case CliAction::Listing:
                ListProcessor(options, out, environment);
                break;
            case CliAction::Save:
                SaveRecording(options, out, err, environment);
                break;
            case CliAction::Compare:
                CompareCommand(options, out, environment);
                break;
            case CliAction::Instructions:
                if (const int status = RunInstructionsCommand(options, out, err, environment); status != kExitSuccess) {
                    return status;
                }
                break;
            case CliAction::Benchmark:
                status = RunBenchmarkCommand(options, out, err, environment);
                if (status > kExitSignalBase) return status;  // stopped: nothing was printed
                break;
        }
    } catch (const std::exception& error) {
        err << "quintrel-cli: " << OneLine(error.what()) << "\n";
        return kExitFailure;
    }

    out.flush();
    if (!out) {
        err << "quintrel-cli: cannot write to standard output\n";
        return kExitFailure;
    }
    return status;
}

int CliMain(int argc, char** argv) {
    SetProgramFpuControlWord();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return RunCli(args, std::cout, std::cerr);
}

}  // namespace quintrel
