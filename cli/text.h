// Texts for terminals: the program's Windows-1252 texts as UTF-8, and
// aligned columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quintrel {

// A Windows-1252 text as UTF-8 for a terminal or a text file: "\xB5" becomes
// "µ"; control characters (00h-1Fh, 7Fh), which a processor's vendor or brand
// string from a recording may hold, become "?", so that no text can move the
// cursor, end a line or send escape sequences to the terminal.
// A figure with this many decimals, always with a point whatever the locale.
std::string Fixed(double value, int decimals);

std::string DisplayText(std::string_view ansi);

// A Windows-1252 text as UTF-8 for a JSON document: every character kept
// (the JSON writer escapes control characters).
std::string JsonText(std::string_view ansi);

// Characters of a UTF-8 text (code points; every character the program shows
// takes one column).
std::size_t DisplayWidth(std::string_view utf8);

// `utf8` followed by blanks up to `width` columns.
std::string PadRight(std::string_view utf8, std::size_t width);
// Blanks up to `width` columns followed by `utf8`.
std::string PadLeft(std::string_view utf8, std::size_t width);

// Rows of UTF-8 cells as aligned text, one line each, indented by two blanks:
// the first column (the row labels) left-aligned, the others right-aligned,
// two blanks between columns, no blanks at the end of a line.
std::string TextTable(const std::vector<std::vector<std::string>>& cells);

}  // namespace quintrel
