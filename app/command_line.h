// The command line of the desktop program: --help and --version answer on
// standard output and end the program before any window is made.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel {

// The version the project is built as ("0.17").
const char* DesktopVersion();

// The text of --help.
std::string DesktopHelpText();

// Every option the desktop program takes ("--help", its short form "-h",
// "--version"): the command line knows no others, and the manual page
// describes each one.
std::span<const std::string_view> DesktopOptionTable();

// Looks at the arguments after the program name. With none, returns nothing:
// the program opens its window. "--help" (or "-h") and "--version" print to
// `out` and give 0; with `run_files`, every argument that is not an option
// (and every one after "--") is a run file to show on the charts, collected
// there, and the window opens; anything else, or --help or --version beside
// another argument, is a usage error: one line and the usage on `err`, and
// 2. A failed write to `out` gives 1.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                     std::vector<std::string>* run_files = nullptr);

}  // namespace quintrel
