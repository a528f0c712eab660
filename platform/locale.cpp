#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

#include "text/ansi_text.h"

namespace quintrel {

char DecimalSeparatorFromRadix(std::string_view radix) {
    if (radix.size() == 1) return radix[0];
    if (radix.empty()) return '.';
    const std::string ansi = Utf8ToWindows1252(radix);
    if (ansi.size() != 1 || ansi[0] == '?') return '.';
    return ansi[0];
}

char UserDecimalSeparator() {
    // newlocale reads the environment the way setlocale(LC_NUMERIC, "") would,
    // but into a locale object of its own.
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, user);
    const char separator = DecimalSeparatorFromRadix(radix != nullptr ? std::string_view(radix) : std::string_view());
    freelocale(user);
    return separator;
}

}  // namespace quintrel
