/*
 * Checks the fixed report page and the clear pixel image. ReportPageText must equal the
 * hand-written data file exactly and must be ASCII with 35 CR LF lines ending in the closing html
 * tag. ClearPixelGif must carry the GIF89a header, a 1 × 1 size and its trailer byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "report/designed_page.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

// Binary mode keeps the CR LF pairs. An unreadable file gives an empty string, which the assertion
// below stops on.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReportPage, IsTheExpectedPageByteForByte) {
    // tests/data/report.htm was written by hand from the design: 35 lines, CR LF
    // after each one including the last, blanks at the ends of lines kept.
    const std::string expected = ReadFile(test::DataPath("report.htm"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReportPageText(), expected);
}

TEST(ReportPage, ThirtyFiveCrLfLinesOfAscii) {
    const std::string page = ReportPageText();
    int lines = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(page[i]);
        EXPECT_LT(c, 0x80u);
        if (c == '\n') {
            ++lines;
            EXPECT_EQ(page[i - 1], '\r');
        }
        if (c == '\r') {
            EXPECT_EQ(page.at(i + 1), '\n');
        }
    }
    EXPECT_EQ(lines, 35);
    EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
}

TEST(ReportPage, ClearPixelIsAOnePixelTransparentGif) {
    const std::string gif = ClearPixelGif();
    ASSERT_GE(gif.size(), 35u);
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    // Offsets 6 and 8 are the low bytes of the little-endian width and height.
    EXPECT_EQ(gif[6], 1);  // width
    EXPECT_EQ(gif[8], 1);  // height
    EXPECT_NE(gif.find("\x21\xF9\x04\x01", 0), std::string::npos) << "transparency flag set";
    EXPECT_EQ(gif.back(), 0x3B);
}

}  // namespace
}  // namespace quintrel
