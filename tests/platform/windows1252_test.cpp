#include <gtest/gtest.h>

#include <string>

#include "platform/ansi_text.h"

namespace quintrel {
namespace {

TEST(Windows1252ToUtf8, TheProgramsTextsAndEveryByte) {
    EXPECT_EQ(Windows1252ToUtf8("K\xB5OP"), "K\xC2\xB5OP");
    EXPECT_EQ(Windows1252ToUtf8("0.13\xB5"), "0.13\xC2\xB5");
    EXPECT_EQ(Windows1252ToUtf8("\x80 \x99 \xFF"), "\xE2\x82\xAC \xE2\x84\xA2 \xC3\xBF");
    EXPECT_EQ(Windows1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    // Every byte the code page defines comes back from the other direction;
    // the five it leaves undefined become U+FFFD.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Windows1252ToUtf8(byte);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
        } else {
            EXPECT_EQ(Utf8ToWindows1252(utf8), byte) << b;
        }
    }
}

}  // namespace
}  // namespace quintrel
