/*
 * Prepares Windows-1252 program text for terminals and JSON by converting it to UTF-8, masking
 * control bytes for display. It measures width by counting code points, pads to a column width and
 * lays rows of cells out as an aligned table. Fixed formats a figure with a set number of
 * decimals.
 */
#include "cli/text.h"

#include <cstdio>

#include <algorithm>

#include "text/ansi_text.h"

namespace quintrel {

std::string DisplayText(std::string_view ansi) {
    std::string clean(ansi);
    for (char& c : clean) {
        const auto b = static_cast<unsigned char>(c);
        // Masking happens per byte, before the conversion, so only bytes below 20h and 7Fh are
        // replaced. Bytes of 80h and above are still converted as Windows-1252 characters.
        if (b < 0x20 || b == 0x7F) c = '?';
    }
    return Windows1252ToUtf8(clean);
}

std::string JsonText(std::string_view ansi) { return Windows1252ToUtf8(ansi); }

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). "µ" is the two bytes
        // C2 B5, so it counts as width 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

std::string PadRight(std::string_view utf8, std::size_t width) {
    std::string out(utf8);
    const std::size_t have = DisplayWidth(utf8);
    // A text already wider than width is returned whole, never cut.
    if (have < width) out.append(width - have, ' ');
    return out;
}

std::string PadLeft(std::string_view utf8, std::size_t width) {
    const std::size_t have = DisplayWidth(utf8);
    std::string out(have < width ? width - have : 0, ' ');
    out += utf8;
    return out;
}

std::string TextTable(const std::vector<std::vector<std::string>>& cells) {
    std::vector<std::size_t> widths;
    for (const auto& row : cells) {
        // Rows may differ in length. The widths vector grows to the longest row, and each column's
        // width is the widest cell seen in it.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    std::string text;
    for (const auto& row : cells) {
        std::string line = "  ";
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += i == 0 ? PadRight(row[i], widths[i]) : "  " + PadLeft(row[i], widths[i]);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // The precision comes from decimals, so Fixed(2.345, 1) gives "2.3".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace quintrel
