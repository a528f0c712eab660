#include "graphics/types.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quintrel {

namespace {

std::uint32_t ToArgb(Color c) {
    return 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

}  // namespace

PixelImage::PixelImage(int width, int height, Color fill) {
    if (width < 0 || height < 0) {
        throw std::invalid_argument("PixelImage: negative size");
    }
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ToArgb(fill));
}

std::size_t PixelImage::Index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("PixelImage: pixel " + std::to_string(x) + "," + std::to_string(y) +
                                " outside " + std::to_string(width_) + "x" + std::to_string(height_));
    }
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

Color PixelImage::At(int x, int y) const {
    const std::uint32_t v = pixels_[Index(x, y)];
    return Color{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v)};
}

void PixelImage::Set(int x, int y, Color color) { pixels_[Index(x, y)] = ToArgb(color); }

std::uint32_t PixelImage::Raw(int x, int y) const { return pixels_[Index(x, y)]; }

void PixelImage::SetRaw(int x, int y, std::uint32_t argb) { pixels_[Index(x, y)] = argb; }

void PixelImage::FillRect(int left, int top, int width, int height, Color color) {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, width_);
    const int y1 = std::min(top + height, height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
                ToArgb(color);
        }
    }
}

}  // namespace quintrel
