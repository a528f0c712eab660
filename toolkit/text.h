// Texts inside the program are 8-bit Windows-1252 strings; these convert them
// for the outside world.
#pragma once

#include <string>
#include <string_view>

namespace quintrel {

// Windows-1252 bytes to UTF-8. Bytes that code page leaves undefined
// (81h, 8Dh, 8Fh, 90h, 9Dh) map to the C1 control characters of the same
// value, as Windows itself converts them.
std::string Utf8FromWin1252(std::string_view text);

// UTF-8 (a file name, say) to Windows-1252 for display; characters the code
// page lacks, and malformed bytes, become "?".
std::string Win1252FromUtf8(std::string_view text);

}  // namespace quintrel
