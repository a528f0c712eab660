// The command line of quintrel-cli.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel {

enum class CliAction {
    Listing,    // no option: the processor information page
    Benchmark,  // --benchmark
    Compare,    // --compare FILE... (without --benchmark)
    Save,       // --save FILE
    Instructions,  // --instructions
    Help,       // --help
    Version,    // --version
};

struct CliOptions {
    CliAction action = CliAction::Listing;
    bool json = false;                    // --json
    std::string save_file;                // --save FILE
    std::optional<std::string> load_file;  // --load FILE
    std::string save_run_file;             // --save-run FILE (with --benchmark)
    std::string report_file;               // --report FILE (with --benchmark)
    std::vector<std::string> compare_files;  // --compare FILE...
    bool quick = false;                   // --quick (with --benchmark)
    int repeat = 1;                       // --repeat N (with --benchmark), 1 to kMaxRepeat
    std::string family;                   // --family NAME (with --instructions), as given
};

inline constexpr int kMaxRepeat = 1000;

// What an option takes after it.
enum class OptionValue {
    None,
    InputFile,   // a file that is read ("-": standard input)
    OutputFile,  // a file that is written
    InputFiles,  // every following argument that is not an option
    Number,
};

struct OptionSpec {
    std::string_view name;        // "--save-run", or "-h"
    OptionValue value;
    std::string_view value_name;  // "FILE", "N", "FILE..."; "" for none
};

// Every option quintrel-cli takes, "-h" (the short form of --help)
// included: the parser knows no others, and the help text and the manual
// page describe each one.
std::span<const OptionSpec> CliOptionTable();

// A command line quintrel-cli does not accept; what() is one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. "--save FILE" and "--save=FILE" are
// the same (likewise --load); a file name that starts with "-" needs the
// second form. Throws UsageError for an unknown option, a stray argument, an
// option given twice, a missing file name, or options that do not go
// together: --benchmark, --save and --load exclude each other, and --json
// has nothing to format with --save. --help and --version go with nothing
// else. --compare takes every following argument that does not start with
// "-" as a run file; with --benchmark the live run is its first column.
// --save-run and --report go only with --benchmark. --instructions goes with
// --family NAME (a family of the instruction forms), --quick, --json and
// --save-run only.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// The synopsis printed with a usage error.
std::string UsageSynopsis();
// The full text of --help.
std::string HelpText();

}  // namespace quintrel
