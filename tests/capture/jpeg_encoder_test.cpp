#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "capture/jpeg_encoder.h"
#include "support/jpeg_facts.h"

namespace quintrel {
namespace {

using test::ExpectProgramJpeg;
using test::JpegFacts;
using test::ParseJpeg;

RgbImage Gradient(int w, int h) {
    RgbImage img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = 192;
        }
    }
    return img;
}

TEST(JpegEncoder, WritesBaselineJfifWithTheFixedSettings) {
    ExpectProgramJpeg(EncodeJpeg(Gradient(600, 610)), 600, 610);
}

TEST(JpegEncoder, OddSizesKeepTheirExactDimensions) {
    for (auto [w, h] : {std::pair{1, 1}, {574, 280}, {33, 17}}) {
        const JpegFacts f = ParseJpeg(EncodeJpeg(Gradient(w, h)));
        EXPECT_EQ(f.width, w);
        EXPECT_EQ(f.height, h);
    }
}

TEST(JpegEncoder, EmptyOrInconsistentPicturesAreErrorsNotFiles) {
    EXPECT_THROW(EncodeJpeg(RgbImage(0, 10)), JpegError);
    EXPECT_THROW(EncodeJpeg(RgbImage(10, 0)), JpegError);
    RgbImage bad(4, 4);
    bad.pixels.resize(10);
    EXPECT_THROW(EncodeJpeg(bad), JpegError);
}

}  // namespace
}  // namespace quintrel
