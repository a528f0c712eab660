// The operating system's name from os-release(5).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quintrel {

// The assignments of an os-release file, in the file's own encoding (UTF-8).
// A value may be unquoted, in double quotes (where \" \\ \$ \` stand for the
// second character) or in single quotes; a later assignment of a name wins.
// Comments, blank lines and lines that are not a well-formed assignment (no
// "=", a name other than A-Z, 0-9 and "_", an unterminated quote, text after
// the closing quote, blanks or quotes in an unquoted value) are skipped.
std::map<std::string, std::string> ParseOsRelease(std::string_view text);

// The product name of the system below `root`: PRETTY_NAME, or NAME when
// PRETTY_NAME is missing or empty, converted to Windows-1252. /etc/os-release
// is read when it exists, otherwise /usr/lib/os-release. Nothing when neither
// file can be read or neither name is given.
std::optional<std::string> OsReleaseProductName(const std::filesystem::path& root);

}  // namespace quintrel
