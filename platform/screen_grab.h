// Reading the pixels of the X11 screen: the root window of the display in
// $DISPLAY, as the screen shows it, with window frames and the windows of
// every program included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quintrel {

// A rectangle of screen pixels, 3 bytes (red, green, blue) per pixel, rows
// top to bottom without padding.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// An image the X server sent that cannot be turned into colours.
class ScreenGrabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the pixels of a ZPixmap image are laid out and what they mean.
struct X11PixelFormat {
    int bits_per_pixel = 32;  // 8, 16, 24 or 32
    int scanline_pad = 32;    // each row is a multiple of this many bits
    bool msb_first = false;   // the server's image byte order
    // TrueColor and DirectColor: the colour is in the bits of the masks.
    // Every other visual class (PseudoColor above all) indexes a colormap.
    bool indexed = false;
    std::uint32_t red_mask = 0xFF0000;
    std::uint32_t green_mask = 0x00FF00;
    std::uint32_t blue_mask = 0x0000FF;
};

// Looks up colormap entries: for each pixel value asked, its colour as
// 0xRRGGBB, in the same order.
using ColormapLookup = std::function<std::vector<std::uint32_t>(const std::vector<std::uint32_t>& pixel_values)>;

// Turns `size` bytes of a ZPixmap image of width × height into RGB. An
// indexed format asks `lookup` once, for the distinct pixel values in the
// image. Throws ScreenGrabError when the data is shorter than the layout
// needs, the pixel size is not one of 8, 16, 24, 32, or the lookup answers
// with the wrong number of colours.
ScreenPixels ConvertX11Image(const std::uint8_t* data, std::size_t size, int width, int height,
                             const X11PixelFormat& format, const ColormapLookup& lookup);

// The pixels of the screen in the rectangle; parts outside the screen are
// black. nullopt when there is no X server to read (no $DISPLAY, a failed
// connection, a refused request). Throws std::invalid_argument for a
// negative or over-large size.
std::optional<ScreenPixels> GrabX11Screen(int left, int top, int width, int height);

// Whether the top-level window holding `window` (its window-manager frame)
// is mapped and no other viewable top-level window above it in the stacking
// order overlaps it. False when it cannot be told (no X server, unknown
// window).
bool X11WindowUncovered(std::uint32_t window);

}  // namespace quintrel
