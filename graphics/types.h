// Plain value types of the windows and their pictures: colours, fonts,
// rectangles and pixel images. Nothing here depends on Qt: the component layer
// (toolkit/) draws with them, and the capture code works on them without it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quintrel {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kGreen{0, 128, 0};  // the standard "green", not lime
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kYellow{255, 255, 0};
inline constexpr Color kLightYellow{255, 255, 128};
inline constexpr Color kSilver{192, 192, 192};
inline constexpr Color kSkyBlue{0, 128, 255};
inline constexpr Color kGray{128, 128, 128};
// The colour ordinary window text is drawn in.
inline constexpr Color kWindowText = kBlack;

// A position and size in pixels, relative to the client area of the parent
// (or, for a window, to the screen).
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

enum class Alignment { Left, Center, Right };

// A font as the window designs name it. The size is in points at 96 pixels
// per inch (8 points = 11 pixels character height, 10 points = 13 pixels);
// a family that is not installed falls back to the nearest sans-serif font.
struct Font {
    std::string name = "MS Sans Serif";
    int size = 8;
    bool bold = false;
    bool italic = false;
    Color color = kWindowText;

    friend bool operator==(const Font&, const Font&) = default;
};

// Pixels in memory, row by row from the top, each 0xAARRGGBB.
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height, Color fill = kBlack);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Out-of-range coordinates throw std::out_of_range.
    Color At(int x, int y) const;
    void Set(int x, int y, Color color);
    // Clipped to the image.
    void FillRect(int left, int top, int width, int height, Color color);

    std::uint32_t Raw(int x, int y) const;
    void SetRaw(int x, int y, std::uint32_t argb);
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

private:
    std::size_t Index(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace quintrel
