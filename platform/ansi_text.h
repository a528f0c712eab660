// The program's texts are 8-bit Windows-1252 strings; Linux hands out UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace quintrel {

// UTF-8 text as Windows-1252: ASCII stays, every character that code page has
// becomes its byte, any other character and every malformed byte sequence
// becomes "?", the way the ANSI calls of Windows replace what they cannot
// represent.
std::string Utf8ToWindows1252(std::string_view utf8);

}  // namespace quintrel
