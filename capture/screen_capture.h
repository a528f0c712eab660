// TScreenCapture: copies a rectangle of the screen, or the whole screen,
// into a picture it holds, as a JPEG picture or as a plain bitmap.
#pragma once

#include <memory>
#include <string>

#include "capture/jpeg_encoder.h"
#include "graphics/types.h"

namespace quintrel {

// Where captures read the screen's pixels.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // The screen's size (left and top are its origin).
    virtual Bounds Screen() = 0;
    // The pixels of the rectangle as the screen shows them: exactly
    // width × height, black where nothing can be read.
    virtual RgbImage Copy(int left, int top, int width, int height) = 0;
};

// The screen of this desktop: the X11 screen through the platform when the
// program's windows are on it, with window frames and other programs'
// windows; elsewhere (a Wayland desktop, XWayland included, and the
// offscreen platform) the program's own windows drawn where they stand,
// black around them, which is said once on stderr.
std::shared_ptr<ScreenSource> DesktopScreen();

// A picture that is compressed to JPEG when it is saved.
class JpegPicture {
public:
    JpegPicture() = default;
    explicit JpegPicture(RgbImage pixels) : pixels_(std::move(pixels)) {}

    int Width() const { return pixels_.width; }
    int Height() const { return pixels_.height; }
    bool Empty() const { return pixels_.Empty(); }
    const RgbImage& Pixels() const { return pixels_; }

    // The JPEG file's bytes. Throws JpegError for an empty picture.
    std::string Encode() const { return EncodeJpeg(pixels_); }
    // Writes the JPEG file, replacing a file of that name only once the new
    // one is complete. Throws JpegError or FileWriteError.
    void SaveToFile(const std::string& path) const { SaveJpeg(pixels_, path); }

private:
    RgbImage pixels_;
};

class TScreenCapture {
public:
    explicit TScreenCapture(std::shared_ptr<ScreenSource> source = DesktopScreen());

    // true: the next capture goes to Shot2 as a JPEG picture; false: to
    // Shot1 as a bitmap.
    bool JPeg() const { return jpeg_; }
    void SetJPeg(bool jpeg) { jpeg_ = jpeg; }
    // The latest capture made while JPeg was false; empty before the first.
    const RgbImage& Shot1() const { return shot1_; }
    // The latest capture made while JPeg was true; empty before the first.
    const JpegPicture& Shot2() const { return shot2_; }

    // Captures X1 to X2 across and Y1 to Y2 down (left, right, top, bottom),
    // or, with WholeScreen, the whole screen from its corner 0, 0. The new
    // picture replaces the one of its kind; the other stays. A width or height
    // of 0 gives an empty picture. Throws std::invalid_argument when X2 < X1,
    // Y2 < Y1 or a side exceeds 32767 pixels.
    void CaptureArea(int X1, int X2, int Y1, int Y2, bool WholeScreen);

    // Copies the screen area of Width × Height at X, Y into Bitmap, sizing
    // it to match; with a width or height of 0 nothing is copied and Bitmap
    // stays as it was.
    void CopyScreenRect(int X, int Y, int Width, int Height, RgbImage& Bitmap);

private:
    std::shared_ptr<ScreenSource> source_;
    bool jpeg_ = false;
    RgbImage shot1_;
    JpegPicture shot2_;
};

// A picture of the component layer as RGB.
RgbImage ToRgbImage(const PixelImage& image);

}  // namespace quintrel
