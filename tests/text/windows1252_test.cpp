#include <gtest/gtest.h>

#include <string>

#include "text/ansi_text.h"

namespace quintrel {
namespace {

// The code point a UTF-8 text of one character holds; 0 when it is not one
// well-formed character.
char32_t OneCodePoint(const std::string& utf8) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() == 1 && b(0) < 0x80) return b(0);
    if (utf8.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80) {
        return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    }
    if (utf8.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80) {
        return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    }
    return 0;
}

TEST(Windows1252, EveryByteBothWays) {
    // The code page's characters for 80h-9Fh; 0 where it defines none.
    constexpr char32_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Windows1252ToUtf8(byte);
        const char32_t expected = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char32_t>(b);
        if (expected == 0 && b != 0) {
            // The five bytes the code page leaves undefined: the replacement
            // character, never a C1 control that a terminal would act on.
            EXPECT_EQ(utf8, "\xEF\xBF\xBD");
            EXPECT_EQ(Utf8ToWindows1252(utf8), "?");
            continue;
        }
        EXPECT_EQ(b == 0 ? char32_t{0} : OneCodePoint(utf8), expected);
        EXPECT_EQ(Utf8ToWindows1252(utf8), byte);
    }
}

TEST(Windows1252, TextsOfTheProgram) {
    EXPECT_EQ(Windows1252ToUtf8("K\xB5OP"), "K\xC2\xB5OP");
    EXPECT_EQ(Windows1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Utf8ToWindows1252("0.13\xC2\xB5"), "0.13\xB5");
    // Characters the code page lacks and malformed sequences become "?".
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x86\x92"), "?");
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), "a?");
    EXPECT_EQ(Utf8ToWindows1252("\xC0\xAF"), "??");
    EXPECT_EQ(Utf8ToWindows1252("\xED\xA0\x80"), "???");
}

TEST(Trimmed, DropsTheBlanksAtEitherEnd) {
    EXPECT_EQ(Trimmed("      Intel(R) Pentium(R) 4 CPU 2.40GHz"), "Intel(R) Pentium(R) 4 CPU 2.40GHz");
    EXPECT_EQ(Trimmed("AMD Athlon  "), "AMD Athlon");
    EXPECT_EQ(Trimmed("   "), "");
    EXPECT_EQ(Trimmed(""), "");
    EXPECT_EQ(Trimmed(" a  b "), "a  b");
}

}  // namespace
}  // namespace quintrel
