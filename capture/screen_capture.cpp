#include "capture/screen_capture.h"

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/screen_grab.h"
#include "platform/system.h"
#include "toolkit/application.h"
#include "toolkit/screen.h"

namespace quintrel {
namespace {

// X11 sizes are 16-bit; no screen is larger.
constexpr std::int64_t kMaxSide = 32767;

int CheckedSide(std::int64_t from, std::int64_t to, const char* what) {
    const std::int64_t side = to - from;
    if (side < 0 || side > kMaxSide) {
        throw std::invalid_argument(std::string("cannot capture a screen area ") + what + " of " +
                                    std::to_string(side) + " pixels (from " + std::to_string(from) + " to " +
                                    std::to_string(to) + ")");
    }
    return static_cast<int>(side);
}

class Desktop : public ScreenSource {
public:
    Bounds Screen() override {
        const Bounds bounds = ScreenBounds();
        if (bounds.width > 0 && bounds.height > 0) return bounds;
        if (const std::optional<DisplayMode> mode = QueryX11Display()) {
            return Bounds{0, 0, static_cast<int>(mode->width), static_cast<int>(mode->height)};
        }
        return {};
    }

    RgbImage Copy(int left, int top, int width, int height) override {
        // The X screen shows the program's windows only when the toolkit
        // draws them there.
        if (ScreenGrabSupported()) {
            if (std::optional<ScreenPixels> pixels = GrabX11Screen(left, top, width, height)) {
                RgbImage image;
                image.width = pixels->width;
                image.height = pixels->height;
                image.pixels = std::move(pixels->rgb);
                return image;
            }
        }
        if (!warned_) {
            warned_ = true;
            if (OnWaylandDesktop()) {
                std::cerr << "quintrel: the screen of a Wayland desktop cannot be read; pictures show Quintrel's "
                             "own windows only, not other programs' windows lying over them\n";
            } else {
                std::cerr << "quintrel: the screen cannot be read on this display (" << Application::PlatformName()
                          << "); pictures show Quintrel's own windows only, not other programs' windows\n";
            }
        }
        RgbImage image = ToRgbImage(RenderProgramWindows(left, top, width, height));
        if (image.width != width || image.height != height) image = RgbImage(width, height);
        return image;
    }

private:
    bool warned_ = false;
};

}  // namespace

std::shared_ptr<ScreenSource> DesktopScreen() {
    static const std::shared_ptr<ScreenSource> desktop = std::make_shared<Desktop>();
    return desktop;
}

RgbImage ToRgbImage(const PixelImage& image) {
    RgbImage out(image.Width(), image.Height());
    std::uint8_t* p = out.pixels.data();
    for (const std::uint32_t argb : image.Pixels()) {
        *p++ = static_cast<std::uint8_t>(argb >> 16);
        *p++ = static_cast<std::uint8_t>(argb >> 8);
        *p++ = static_cast<std::uint8_t>(argb);
    }
    return out;
}

TScreenCapture::TScreenCapture(std::shared_ptr<ScreenSource> source) : source_(std::move(source)) {
    if (!source_) throw std::invalid_argument("TScreenCapture needs a screen to read");
}

void TScreenCapture::CaptureArea(int X1, int X2, int Y1, int Y2, bool WholeScreen) {
    RgbImage bitmap;
    int x = 0;
    int y = 0;
    if (WholeScreen) {
        const Bounds screen = source_->Screen();
        bitmap.width = CheckedSide(0, screen.width, "width");
        bitmap.height = CheckedSide(0, screen.height, "height");
    } else {
        bitmap.width = CheckedSide(X1, X2, "width");
        bitmap.height = CheckedSide(Y1, Y2, "height");
        x = X1;
        y = Y1;
    }
    CopyScreenRect(x, y, bitmap.width, bitmap.height, bitmap);
    if (bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 3) {
        // Nothing was copied (a side of 0): an empty picture of that size.
        bitmap.pixels.clear();
    }
    if (jpeg_) {
        shot2_ = JpegPicture(std::move(bitmap));
    } else {
        shot1_ = std::move(bitmap);
    }
}

void TScreenCapture::CopyScreenRect(int X, int Y, int Width, int Height, RgbImage& Bitmap) {
    if (Width == 0 || Height == 0) return;
    CheckedSide(0, Width, "width");
    CheckedSide(0, Height, "height");
    RgbImage copy = source_->Copy(X, Y, Width, Height);
    if (copy.width != Width || copy.height != Height ||
        copy.pixels.size() != static_cast<std::size_t>(Width) * Height * 3) {
        throw std::runtime_error("the screen gave a picture of " + std::to_string(copy.width) + " x " +
                                 std::to_string(copy.height) + " for an area of " + std::to_string(Width) + " x " +
                                 std::to_string(Height));
    }
    Bitmap = std::move(copy);
}

}  // namespace quintrel
