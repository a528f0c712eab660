// The user's number format, as far as the program shows numbers.
#pragma once

#include <string_view>

namespace quintrel {

// The decimal separator of the user's number format: the radix character of
// the LC_NUMERIC locale the environment names (LC_ALL, LC_NUMERIC, LANG), read
// afresh on every call without changing the process's own locale. '.' when
// the environment names no locale, or one that is not installed.
char UserDecimalSeparator();

// The separator as a single Windows-1252 character, from a radix text in the
// locale's character set (a single byte, or a UTF-8 sequence). '.' when the
// text is empty or is not one character that Windows-1252 holds.
char DecimalSeparatorFromRadix(std::string_view radix);

}  // namespace quintrel
