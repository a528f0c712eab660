/*
 * Parses the arguments after the program name into a CliOptions in two passes. The first pass
 * walks the arguments once. It splits each "--name=value", rejects names missing from the option
 * table, reads the option's value (inline, or by taking the next argument) and rejects any option
 * given twice. The second pass checks which options may be combined and picks the action. If no
 * action-setting option applies, the action stays Listing. Every rejection is a UsageError with a
 * one-line message. The same option table backs CliOptionTable, and UsageSynopsis and HelpText
 * give the texts printed for usage errors and --help.
 */
#include "cli/options.h"

#include "forms/form_table.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace quintrel {
namespace {

// "--save" of "--save=x.txt"; the value after "=", if any.
struct Argument {
    std::string_view name;
    std::optional<std::string_view> value;
};

// Only an argument starting with "--" that holds an "=" is split, at the first "=". "--save=x.txt"
// gives name "--save" and value "x.txt". "--save=" gives a present but empty value. "-h=1" or
// "x=y" stay whole as the name, so they later fail as an unknown option or a stray argument.
Argument Split(std::string_view arg) {
    const std::size_t equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string_view::npos) {
        return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    return {arg, std::nullopt};
}

// Known searches this array in order, and CliOptionTable returns it as it stands. Adding an option
// here is what lets the check at the top of the parse loop accept its name.
constexpr OptionSpec kOptions[] = {
    {"--json", OptionValue::None, ""},
    {"--load", OptionValue::InputFile, "FILE"},
    {"--benchmark", OptionValue::None, ""},
    {"--quick", OptionValue::None, ""},
    {"--repeat", OptionValue::Number, "N"},
    {"--save-run", OptionValue::OutputFile, "FILE"},
    {"--report", OptionValue::OutputFile, "FILE"},
    {"--compare", OptionValue::InputFiles, "FILE..."},
    {"--save", OptionValue::OutputFile, "FILE"},
    {"--help", OptionValue::None, ""},
    {"-h", OptionValue::None, ""},
    {"--version", OptionValue::None, ""},
};

// Compares only the name part of an argument, exactly and case-sensitively.
bool Known(std::string_view name) {
    for (const OptionSpec& option : kOptions) {
        if (option.name == name) return true;
    }
    return false;
}

// Standard input, for --load and --compare.
constexpr std::string_view kStandardInput = "-";

}  // namespace

// A span over the static array, so it stays valid for the whole run.
std::span<const OptionSpec> CliOptionTable() { return kOptions; }

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    // Seen-flags for options that leave no trace in CliOptions. The other options detect a repeat
    // from their own field (json, quick, load_file having a value, a non-empty file name, a
    // non-empty compare list).
    bool benchmark = false, save = false, help = false, version = false, repeat = false;
    bool instructions = false, family = false;
    // The first call for a flag sets it. A second call throws, which is how every "given twice"
    // error arises.
    auto once = [](bool& seen, std::string_view name) {
        if (seen) throw UsageError("option " + std::string(name) + " given twice");
        seen = true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Argument arg = Split(args[i]);
        auto no_value = [&arg] {
            if (arg.value) throw UsageError("option " + std::string(arg.name) + " takes no value");
        };
        // Takes the inline value, or else takes the next argument and advances i past it. The next
        // argument is taken only if it does not look like an option, with "-" allowed as standard
        // input. So "--load -" reads standard input, while "--load -x" throws and must be written
        // "--load=-x".
        auto file_value = [&]() -> std::string {
            std::string_view file;
            if (arg.value) {
                file = *arg.value;
            } else if (i + 1 < args.size() && (!args[i + 1].starts_with("-") || args[i + 1] == "-")) {
                file = args[++i];
            } else {
                throw UsageError("option " + std::string(arg.name) + " needs a file name (" + std::string(arg.name) +
                                 " FILE, or " + std::string(arg.name) + "=FILE for a name starting with -)");
            }
            // Reached for an empty inline value such as "--save=". A taken next argument is never
            // empty here only if the caller passes no empty strings.
            if (file.empty()) throw UsageError("option " + std::string(arg.name) + " needs a file name");
            return std::string(file);
        };

        // "-" is let through because it names standard input. It is not an option, so a lone "-"
        // falls to the final else branch as an unexpected argument.
        if (arg.name.starts_with("-") && arg.name != kStandardInput && !Known(arg.name)) {
            throw UsageError("unknown option " + std::string(arg.name));
        }
        if (arg.name == "--json") {
            no_value();
            // Copies the field into a local because once() sets its argument. The field itself is
            // then set unconditionally.
            bool seen = options.json;
            once(seen, arg.name);
            options.json = true;
        } else if (arg.name == "--benchmark") {
            no_value();
            once(benchmark, arg.name);
        } else if (arg.name == "--quick") {
            no_value();
            bool seen = options.quick;
            once(seen, arg.name);
            options.quick = true;
        } else if (arg.name == "--repeat") {
            // Unlike file_value, the next argument is taken even if it starts with "-". So
            // "--repeat -3" reads "-3" and fails the range check below instead of the
            // missing-value check.
            once(repeat, arg.name);
            std::string_view count;
            if (arg.value) {
                count = *arg.value;
            } else if (i + 1 < args.size()) {
                count = args[++i];
            } else {
                throw UsageError("option --repeat needs a number of runs (--repeat N)");
            }
            int runs = 0;
            // from_chars must consume the whole text. "12x" leaves end short of the text's end.
            // "0" fails runs < 1, "1001" fails runs > kMaxRepeat, and a number too large for int
            // reports result_out_of_range. Each of these ends in the same message.
            const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), runs);
            if (count.empty() || error != std::errc() || end != count.data() + count.size() || runs < 1 ||
                runs > kMaxRepeat) {
                throw UsageError("option --repeat needs a number of runs from 1 to " + std::to_string(kMaxRepeat) +
                                 ", not \"" + std::string(count) + "\"");
            }
            options.repeat = runs;
        } else if (arg.name == "--save") {
            once(save, arg.name);
            options.save_file = file_value();
        } else if (arg.name == "--load") {
            bool seen = options.load_file.has_value();
            once(seen, arg.name);
            options.load_file = file_value();
        } else if (arg.name == "--save-run" || arg.name == "--report") {
            // One branch serves both options by choosing the target field from the name. Because
            // file_value never returns an empty name, a non-empty field means the option was
            // already given.
            std::string& file = arg.name == "--report" ? options.report_file : options.save_run_file;
            bool seen = !file.empty();
            once(seen, arg.name);
            file = file_value();
        } else if (arg.name == "--compare") {
            bool seen = !options.compare_files.empty();
            once(seen, arg.name);
            // An inline value becomes the first file. The loop then adds every following argument
            // that is not an option, or is "-". "--compare a.json b.json --json" collects two
            // files and stops at --json. "--compare=x - y" collects x, -, y.
            if (arg.value) options.compare_files.push_back(file_value());
            while (i + 1 < args.size() && (!args[i + 1].starts_with("-") || args[i + 1] == kStandardInput)) {
                options.compare_files.push_back(args[++i]);
            }
            // The list is empty only if there was no inline value and the next argument was an
            // option or missing.
            if (options.compare_files.empty()) throw UsageError("option --compare needs at least one run file");
            // Standard input can be read once, so "-" may appear at most once among the files.
            if (std::count(options.compare_files.begin(), options.compare_files.end(), kStandardInput) > 1) {
                throw UsageError("option --compare reads standard input (-) only once");
            }
        } else if (arg.name == "--instructions") {
            no_value();
            once(instructions, arg.name);
        } else if (arg.name == "--family") {
            once(family, arg.name);
            if (arg.value) {
                options.family = std::string(*arg.value);
            } else if (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
                options.family = args[++i];
            } else {
                throw UsageError("option --family needs a family name (--family NAME)");
            }
        } else if (arg.name == "--help" || arg.name == "-h") {
            no_value();
            once(help, arg.name);
        } else if (arg.name == "--version") {
            no_value();
            once(version, arg.name);
        } else if (arg.name.starts_with("-") && arg.name != "-") {
            throw UsageError("unknown option " + std::string(arg.name));
        } else {
            throw UsageError("unexpected argument \"" + args[i] + "\"");
        }
    }

    // --help and --version are settled before any other combination rule, so their errors take
    // precedence. The action is returned before the later checks could change it.
    if (help || version) {
        if (help && version) throw UsageError("--help and --version go with no other option");
        if (benchmark || save || options.load_file || options.json || options.quick || repeat || instructions || family ||
            !options.compare_files.empty() || !options.save_run_file.empty() || !options.report_file.empty()) {
            throw UsageError(std::string(help ? "--help" : "--version") + " goes with no other option");
        }
        options.action = help ? CliAction::Help : CliAction::Version;
        return options;
    }
    if (family && !instructions) throw UsageError("--family goes with --instructions only");
    if (instructions) {
        if (benchmark || save || options.load_file || repeat || !options.compare_files.empty() ||
            !options.report_file.empty()) {
            throw UsageError("--instructions goes with --family, --quick, --json and --save-run only");
        }
        if (family && MatchFormFamily(options.family).empty()) {
            std::string known;
            for (std::string_view name : FormFamilies()) known += (known.empty() ? "" : ", ") + std::string(name);
            throw UsageError("unknown family \"" + options.family + "\" (one of " + known + ")");
        }
        options.action = CliAction::Instructions;
        return options;
    }
    // The checks run in this order, and the first to fail supplies the message. "--benchmark
    // --save a --load b" reports the --benchmark/--save clash.
    if (benchmark && save) throw UsageError("--benchmark and --save go separately");
    if (benchmark && options.load_file) {
        throw UsageError("--load and --benchmark do not go together: the benchmark measures this processor");
    }
    if (save && options.load_file) throw UsageError("--save and --load do not go together");
    if (save && options.json) throw UsageError("--json has nothing to format with --save");
    const bool compare = !options.compare_files.empty();
    if (compare && (save || options.load_file)) throw UsageError("--compare goes with no --save or --load");
    // If both are given without --benchmark, the message names --report.
    if (!benchmark && (!options.save_run_file.empty() || !options.report_file.empty())) {
        throw UsageError(std::string(options.report_file.empty() ? "--save-run" : "--report") +
                         " goes with --benchmark: it writes the run");
    }
    // Compares the two names as text only.
    if (!options.save_run_file.empty() && options.save_run_file == options.report_file) {
        throw UsageError("--save-run and --report name the same file");
    }
    // With --benchmark as well, the action becomes Benchmark below. The compare files are then
    // kept as the extra columns beside the live run.
    if (compare && !benchmark) options.action = CliAction::Compare;
    // If both --quick and --repeat are given, the --quick message wins.
    if ((options.quick || repeat) && !benchmark) {
        throw UsageError(options.quick ? "--quick goes with --benchmark or --instructions only"
                                       : "--repeat goes with --benchmark only");
    }
    // --benchmark and --save cannot both be set past the checks above, so at most one of these two
    // assignments applies.
    if (benchmark) options.action = CliAction::Benchmark;
    if (save) options.action = CliAction::Save;
    return options;
}

std::string UsageSynopsis() {
    return "Usage: quintrel-cli [--json] [--load FILE]\n"
           "       quintrel-cli --benchmark [--quick] [--repeat N] [--json] [--save-run FILE] [--report FILE]\n"
           "                   [--compare FILE...]\n"
           "       quintrel-cli --compare FILE... [--json]\n"
           "       quintrel-cli --save FILE\n"
           "       quintrel-cli --instructions [--family NAME] [--quick] [--json] [--save-run FILE]\n"
           "       quintrel-cli --help | --version\n";
}

// Starts with the synopsis, so the usage lines appear both here and with usage errors.
std::string HelpText() {
    return UsageSynopsis() +
           "\n"
           "Identifies the processor through CPUID and measures single MMX, x87, 3DNow!,\n"
           "SSE and SSE2 instructions, with the engine of the Quintrel desktop program.\n"
           "\n"
           "  (no option)    list the processor information page: every caption and\n"
           "                 value in the page's order, the extension marks (yes/no),\n"
           "                 the clock, the caches and the system's version line\n"
           "                 (the clock is measured: 50 ms where the counter is not\n"
           "                 the core clock, as on current processors, else a second)\n"
           "  --load FILE    list the processor recorded in FILE (written by --save)\n"
           "                 instead of this one; the clock and the version line, which\n"
           "                 only this machine can give, are left out; FILE may be a\n"
           "                 pipe, and - reads standard input\n"
           "  --benchmark    run the benchmark (up to 46 kernels of 100,000,000\n"
           "                 iterations, at the highest priority allowed; progress on\n"
           "                 standard error), then print the seven latency tables in\n"
           "                 core cycles and counter ticks per iteration beside the\n"
           "                 reference figures, the throughput tables, the core clock,\n"
           "                 the counter's rate and where the cycles come from; Ctrl-C\n"
           "                 stops it after the current kernel, without results\n"
           "  --quick        with --benchmark: a short run (under two seconds on a\n"
           "                 current machine) with the same kernels and output\n"
           "  --repeat N     with --benchmark: N runs; each figure is their median,\n"
           "                 shown with its spread (smallest to largest)\n"
           "  --save-run FILE  with --benchmark: also write the run to FILE (JSON), for\n"
           "                 --compare and the desktop program's reference runs;\n"
           "                 with --instructions: the instruction forms, for --compare\n"
           "  --report FILE  with --benchmark: also write a self-contained HTML page\n"
           "                 of the processor, the run and the reference figures\n"
           "  --compare FILE...  the latency tables of these run files side by side,\n"
           "                 each figure with its ratio to the first column; with\n"
           "                 --benchmark this machine's run is the first column;\n"
           "                 - reads one run file from standard input\n"
           "  --save FILE    write every CPUID answer of this processor to FILE, in the\n"
           "                 format --load reads\n"
           "  --instructions measure the latency and the throughput of every\n"
           "                 instruction form this processor has (MMX to AVX-512,\n"
           "                 AES, SHA, GFNI, BMI, scalar integer, the first-level\n"
           "                 cache), with the benchmark kernels' loops beside their\n"
           "                 instructions; forms the processor or the system lacks\n"
           "                 are marked \"not run on this processor\"\n"
           "  --family NAME  with --instructions: only this family (AVX, AVX-512,\n"
           "                 SSE4.1, ...)\n"
           "  --json         print the listing, the benchmark, the comparison or the\n"
           "                 instruction forms as one JSON document\n"
           "  --help, -h     print this help\n"
           "  --version      print the version\n"
           "\n"
           "The files of --save-run and --report are checked before the benchmark\n"
           "starts; one that still cannot be written after it is named on standard\n"
           "error, with the results printed all the same and the status 1.\n"
           "\n"
           "Exit status: 0 done; 1 failed (one line on standard error); 2 wrong usage;\n"
           "130 stopped by Ctrl-C (143 by SIGTERM) during --benchmark.\n";
}

}  // namespace quintrel
