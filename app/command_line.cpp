#include "app/command_line.h"

#include <algorithm>
#include <iterator>

#ifndef QUINTREL_VERSION
#define QUINTREL_VERSION "unknown"
#endif

namespace quintrel {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kOptions[] = {"--help", "-h", "--version"};

constexpr const char* kUsage =
    "Usage: quintrel [RUN-FILE...]\n"
    "       quintrel --help | --version\n";

// An argument as one line in a message: control characters become "?".
std::string Printable(std::string text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return text;
}

}  // namespace

const char* DesktopVersion() { return QUINTREL_VERSION; }

std::span<const std::string_view> DesktopOptionTable() { return kOptions; }

std::string DesktopHelpText() {
    return std::string(kUsage) +
           "\n"
           "Opens Quintrel's window: the latency and throughput charts of single MMX,\n"
           "x87, 3DNow!, SSE and SSE2 instructions, filled by \"start\", and the processor\n"
           "information page. A click on the monitor picture saves the charts as JPEG\n"
           "pictures and \"make html report\" writes report.htm, both into the current\n"
           "working directory (the home directory when started from the desktop menu).\n"
           "\n"
           "Each RUN-FILE (written by \"Save run...\" on a chart's context menu, or by\n"
           "quintrel-cli --benchmark --save-run) is shown beside \"Current\" on every\n"
           "chart, in a colour of its own; at most four.\n"
           "\n"
           "  --help      print this help\n"
           "  --version   print the version\n"
           "\n"
           "Without a display, quintrel-cli gives the same listing and benchmark in a\n"
           "terminal. See quintrel(1) and quintrel-cli(1).\n";
}

std::optional<int> AnswerCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                     std::vector<std::string>* run_files) {
    if (args.empty()) {
        return std::nullopt;
    }
    auto known = [](const std::string& arg) {
        return std::find(std::begin(kOptions), std::end(kOptions), arg) != std::end(kOptions);
    };
    std::string problem;
    std::vector<std::string> files;
    bool options_done = false;
    bool asked = false;  // --help or --version
    for (const std::string& arg : args) {
        if (!options_done && arg == "--" && run_files != nullptr) {
            options_done = true;
        } else if (!options_done && known(arg)) {
            asked = true;
        } else if ((options_done || !arg.starts_with("-")) && run_files != nullptr) {
            files.push_back(arg);
        } else {
            problem = arg.starts_with("-") && !options_done ? "unknown option " + Printable(arg)
                                                            : "unexpected argument \"" + Printable(arg) + "\"";
            break;
        }
    }
    if (problem.empty() && !asked) {
        *run_files = std::move(files);
        return std::nullopt;
    }
    if (problem.empty() && args.size() > 1) {
        problem = "--help and --version go alone";
    }
    if (problem.empty()) {
        if (args[0] == "--version") {
            out << "quintrel " << DesktopVersion() << "\n";
        } else {
            out << DesktopHelpText();
        }
    }
    if (!problem.empty()) {
        err << "quintrel: " << problem << "\n" << kUsage << "Try 'quintrel --help' for more information.\n";
        return kExitUsage;
    }
    out.flush();
    if (!out) {
        err << "quintrel: cannot write to standard output\n";
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace quintrel
