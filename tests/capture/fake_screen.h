// A screen for capture tests: every pixel's colour says where it is, and
// each read is recorded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "capture/screen_capture.h"

namespace quintrel::test {

class FakeScreen : public ScreenSource {
public:
    struct Read {
        int left, top, width, height;
        friend bool operator==(const Read&, const Read&) = default;
    };

    explicit FakeScreen(Bounds screen = Bounds{0, 0, 1280, 1024}) : screen_(screen) {}

    Bounds Screen() override { return screen_; }
    RgbImage Copy(int left, int top, int width, int height) override {
        reads.push_back({left, top, width, height});
        if (on_read) on_read();
        RgbImage image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 3];
                const auto colour = ColourAt(left + x, top + y);
                p[0] = colour[0];
                p[1] = colour[1];
                p[2] = colour[2];
            }
        }
        return image;
    }

    // The colour the screen shows at x, y.
    static std::array<std::uint8_t, 3> ColourAt(int x, int y) {
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x ^ y)};
    }

    std::vector<Read> reads;
    // Called at each read, to note what the program shows then.
    std::function<void()> on_read;

private:
    Bounds screen_;
};

// The colour of one pixel of an RGB picture.
inline std::array<std::uint8_t, 3> PixelOf(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = &image.pixels.at((static_cast<std::size_t>(y) * image.width + x) * 3);
    return {p[0], p[1], p[2]};
}

}  // namespace quintrel::test
