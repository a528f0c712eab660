/*
 * Tests ConvertX11Image, which turns the rows of an X image into packed RGB with three bytes per
 * pixel and no padding. An X11PixelFormat gives the pixel size, row padding, byte order, whether
 * pixels are colormap indices, and the three channel masks. Mask layouts take each channel from
 * its bits, while colormap layouts ask a ColormapLookup for the colours of the values they see.
 * Short data, unsupported pixel sizes and missing or short lookups throw ScreenGrabError, and
 * GrabX11Screen refuses bad areas.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/screen_grab.h"

namespace quintrel {
namespace {

using Rgb = std::vector<std::uint8_t>;

// A mask visual: each case is one pixel layout of the X server and the bytes
// of a 2 × 2 image (rows padded as the layout says) with the colours
// expected of them.
struct MaskCase {
    const char* name;
    X11PixelFormat format;
    std::vector<std::uint8_t> data;
    Rgb expected;
};

TEST(ScreenGrabConversion, MaskVisualsGiveTheColoursOfTheirBits) {
    // Worked: the first pixel's bytes 56 34 12 00, read least significant first, give 0x00123456.
    // Its masks yield red 12, green 34 and blue 56, the first entry of colours.
    const X11PixelFormat depth24{32, 32, false, false, 0xFF0000, 0x00FF00, 0x0000FF};
    X11PixelFormat depth24_msb = depth24;
    depth24_msb.msb_first = true;
    // Swapped masks over the same bytes, now the value 0x00563412, again give red 12 and blue 56.
    const X11PixelFormat bgr{32, 32, false, false, 0x0000FF, 0x00FF00, 0xFF0000};
    // Pixels take three bytes, but rows are padded to 32 bits, so two EE bytes end each row and
    // must be skipped.
    const X11PixelFormat packed24{24, 32, false, false, 0xFF0000, 0x00FF00, 0x0000FF};
    // Worked: the last pixel 0x8410 has red 16 of 31, green 32 of 63 and blue 16 of 31. These
    // scale to 132, 130 and 132, which is the expected 84 82 84.
    const X11PixelFormat rgb565{16, 32, false, false, 0xF800, 0x07E0, 0x001F};
    // Bytes are read most significant first. 0x7FFF fills all three masks, and its top bit lies
    // outside them.
    const X11PixelFormat rgb555_msb{16, 16, true, false, 0x7C00, 0x03E0, 0x001F};
    const Rgb colours = {0x12, 0x34, 0x56, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    const MaskCase cases[] = {
        {"depth 24 in 32 bits, least significant byte first", depth24,
         {0x56, 0x34, 0x12, 0x00, 0x80, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
         colours},
        {"depth 24 in 32 bits, most significant byte first", depth24_msb,
         {0x00, 0x12, 0x34, 0x56, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF},
         colours},
        {"blue in the high byte", bgr,
         {0x12, 0x34, 0x56, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
         colours},
        // 6 bytes of pixels, padded to 8 per row.
        {"packed 24 bits, rows padded", packed24,
         {0x56, 0x34, 0x12, 0x80, 0x00, 0xFF, 0xEE, 0xEE, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE},
         colours},
        // 5-6-5: full channels give 255, half-way values scale to the nearest.
        {"16 bits 5-6-5", rgb565,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x10, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x84, 0x82, 0x84}},
        {"16 bits 5-5-5, most significant byte first, 16-bit padding", rgb555_msb,
         {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0x7F, 0xFF},
         {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPixels out = ConvertX11Image(c.data.data(), c.data.size(), 2, 2, c.format, nullptr);
        EXPECT_EQ(out.width, 2);
        EXPECT_EQ(out.height, 2);
        EXPECT_EQ(out.rgb, c.expected);
    }
}

TEST(ScreenGrabConversion, PseudoColourPixelsTakeTheirColoursFromTheColormap) {
    // An 8-bit PseudoColor screen: the pixel values are colormap indices.
    const X11PixelFormat pseudo{8, 32, false, true, 0, 0, 0};
    const std::map<std::uint32_t, std::uint32_t> colormap = {
        {0, 0x000000}, {7, 0xC0C0C0}, {200, 0x2A00FF}, {255, 0xFFFFFF}};
    std::vector<std::vector<std::uint32_t>> asked;
    // Records each call. colormap.at throws for a value not in the map, so a request for the 0x99
    // padding bytes would fail the test.
    const ColormapLookup lookup = [&](const std::vector<std::uint32_t>& pixels) {
        asked.push_back(pixels);
        std::vector<std::uint32_t> out;
        for (const std::uint32_t p : pixels) out.push_back(colormap.at(p));
        return out;
    };
    // 3 × 2 pixels, each row padded to 4 bytes.
    const std::vector<std::uint8_t> data = {200, 7, 200, 0x99, 0, 255, 7, 0x99};
    const ScreenPixels out = ConvertX11Image(data.data(), data.size(), 3, 2, pseudo, lookup);
    EXPECT_EQ(out.rgb, (Rgb{0x2A, 0x00, 0xFF, 0xC0, 0xC0, 0xC0, 0x2A, 0x00, 0xFF,  //
                            0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xC0, 0xC0, 0xC0}));
    // One question for the values that occur, padding bytes not among them.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<std::uint32_t>{0, 7, 200, 255}));
}

TEST(ScreenGrabConversion, MalformedImagesAreErrors) {
    const X11PixelFormat depth24{32, 32, false, false, 0xFF0000, 0x00FF00, 0x0000FF};
    const std::vector<std::uint8_t> short_data(15);
    // 15 bytes are one short of the 16 that a 2 × 2 image of 32-bit pixels needs.
    EXPECT_THROW(ConvertX11Image(short_data.data(), short_data.size(), 2, 2, depth24, nullptr), ScreenGrabError);

    X11PixelFormat four_bits = depth24;
    four_bits.bits_per_pixel = 4;
    const std::vector<std::uint8_t> data(64);
    EXPECT_THROW(ConvertX11Image(data.data(), data.size(), 2, 2, four_bits, nullptr), ScreenGrabError);

    const X11PixelFormat pseudo{8, 32, false, true, 0, 0, 0};
    // A colormap layout throws when the lookup returns fewer colours than it was asked for, and
    // also when there is no lookup at all.
    const ColormapLookup too_few = [](const std::vector<std::uint32_t>&) { return std::vector<std::uint32_t>{}; };
    EXPECT_THROW(ConvertX11Image(data.data(), data.size(), 2, 2, pseudo, too_few), ScreenGrabError);
    EXPECT_THROW(ConvertX11Image(data.data(), data.size(), 2, 2, pseudo, nullptr), ScreenGrabError);
}

// A negative third argument and 40000 as the fourth are both refused with std::invalid_argument.
TEST(ScreenGrab, NegativeOrOversizedAreasAreRefused) {
    EXPECT_THROW(GrabX11Screen(0, 0, -1, 10), std::invalid_argument);
    EXPECT_THROW(GrabX11Screen(0, 0, 10, 40000), std::invalid_argument);
}

}  // namespace
}  // namespace quintrel
