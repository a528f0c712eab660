// JPEG encoding of captured pictures.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quintrel {

// A picture of width × height pixels, 3 bytes (red, green, blue) per pixel,
// rows top to bottom without padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {}
    bool Empty() const { return width <= 0 || height <= 0; }
};

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Quality on the IJG scale used for every picture the program saves.
inline constexpr int kJpegQuality = 90;

// Encodes the picture as a baseline JFIF file: 3 RGB components in, quality 90
// with baseline-compatible tables, floating-point DCT, sequential, 2×2 chroma
// subsampling, no density unit with a 1:1 aspect, standard Huffman tables, no
// restart markers. Throws JpegError for an empty picture or an encoder failure.
std::string EncodeJpeg(const RgbImage& image);

// Encodes and writes the picture to `path`, replacing an earlier file only once
// the new one is complete. Throws JpegError or FileWriteError.
void SaveJpeg(const RgbImage& image, const std::string& path);

}  // namespace quintrel
