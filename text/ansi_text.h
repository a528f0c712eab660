// The program's texts are 8-bit Windows-1252 strings; Linux, Qt, terminals
// and JSON want UTF-8. Every conversion between the two goes through here.
#pragma once

#include <string>
#include <string_view>

namespace quintrel {

// UTF-8 text as Windows-1252: ASCII stays, every character that code page has
// becomes its byte, any other character and every malformed byte sequence
// becomes "?", the way the ANSI calls of Windows replace what they cannot
// represent.
std::string Utf8ToWindows1252(std::string_view utf8);

// Windows-1252 text as UTF-8: every byte becomes the character the code page
// gives it ("\xB5" becomes "µ", U+00B5); the five bytes the code page leaves
// undefined (81h, 8Dh, 8Fh, 90h, 9Dh) become U+FFFD, the replacement
// character. The result is always well-formed UTF-8.
std::string Windows1252ToUtf8(std::string_view ansi);

// `text` without the blanks (spaces) at either end: brand strings come
// padded with them.
std::string Trimmed(std::string_view text);

}  // namespace quintrel
