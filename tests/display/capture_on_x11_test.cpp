// Captures on a real X server with a window manager: the chart picture
// export, the report, and what a capture holds where other windows lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "report/designed_page.h"
#include "capture/screen_capture.h"
#include "platform/screen_grab.h"
#include "support/jpeg_facts.h"
#include "support/program_windows.h"
#include "support/temp_directory.h"
#include "support/toolkit_environment.h"
#include "ui/forms.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"
#include "x11_tools.h"

namespace quintrel {
namespace {

std::uint32_t RgbAt(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = &image.pixels.at((static_cast<std::size_t>(y) * image.width + x) * 3);
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

std::uint32_t RgbOf(Color c) { return static_cast<std::uint32_t>(c.red) << 16 | c.green << 8 | c.blue; }

class CaptureOnX11 : public testing::Test {
protected:
    void SetUp() override {
        QUINTREL_REQUIRE_DISPLAY();
        windows_.emplace(errors_);
        Form1->SetOnActivate([] {});
        // "make html report" as it is once a run has completed.
        Form1->FindButton("Button3").SetEnabled(true);
    }
    test::WorkingDirectory dir_{"capture_on_x11"};
    std::vector<std::string> errors_;
    std::optional<test::ProgramWindows> windows_;
};

// The share of the picture's pixels within the tolerance of the image's.
double ShareClose(const RgbImage& picture, const PixelImage& image, int tolerance) {
    int close = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t a = RgbAt(picture, x, y);
            const Color b = image.At(x, y);
            close += std::abs(static_cast<int>(a >> 16) - b.red) <= tolerance &&
                             std::abs(static_cast<int>(a >> 8 & 0xFF) - b.green) <= tolerance &&
                             std::abs(static_cast<int>(a & 0xFF) - b.blue) <= tolerance
                         ? 1
                         : 0;
        }
    }
    return static_cast<double>(close) / std::max(1, picture.width * picture.height);
}

TEST_F(CaptureOnX11, TheMonitorPictureSavesEachChartPageWithItsFrameUnderItsSubPageName) {
    Form1->Show();
    PageControl& pages = Form1->FindPageControl("PageControl1");
    Form1->FindPageControl("PageControl2").SetActivePage(Form1->FindTabSheet("TabSheet5"));
    // The user looks at the processor page.
    pages.SetActivePage(Form1->FindTabSheet("TabSheet10"));
    Form1->RepaintNow();
    Form1->FindImage("Image1").Click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"InstprsecMMX.jpg", "Latencefpu.jpg"}));
    for (const std::string& file : dir_.Files()) {
        SCOPED_TRACE(file);
        test::ExpectProgramJpeg(test::ReadBytes(file), 600, 610);
    }
    EXPECT_EQ(pages.ActivePage().Name(), "TabSheet10") << "the user's page is back";

    // Each picture is what the screen shows from the frame's corner with its
    // page in view: the toolkit's own screen grab sees the same pixels, title
    // bar included (the last capture exactly, the saved files through JPEG).
    const Bounds frame = Form1->GetBounds();
    // The note in the bottom row came after the captures.
    EXPECT_EQ(Form1->FindLabel("StatusFiles").Caption(), "Saved Latencefpu.jpg, InstprsecMMX.jpg");
    Form1->FindLabel("StatusFiles").SetCaption("");
    Form1->FindLabel("StatusFolder").SetCaption("");
    const auto screen_with = [&](const char* page) {
        pages.SetActivePage(Form1->FindTabSheet(page));
        Form1->RepaintNow();
        return GrabScreenArea(frame.left, frame.top, 600, 610);
    };
    const PixelImage throughput_screen = screen_with("TabSheet2");
    ASSERT_EQ(throughput_screen.Width(), 600);
    EXPECT_EQ(ShareClose(Form1->ScreenCapture1.Shot2().Pixels(), throughput_screen, 0), 1.0);
    EXPECT_GT(ShareClose(test::DecodeJpegFile("InstprsecMMX.jpg"), throughput_screen, 40), 0.98);
    const PixelImage latency_screen = screen_with("TabSheet1");
    EXPECT_GT(ShareClose(test::DecodeJpegFile("Latencefpu.jpg"), latency_screen, 40), 0.98);
    // The two pages differ enough that the comparison tells them apart.
    EXPECT_LT(ShareClose(test::DecodeJpegFile("Latencefpu.jpg"), throughput_screen, 40), 0.97);
    const Bounds client = test::ClientArea(Form1->NativeWindowId());
    EXPECT_GT(client.top, frame.top) << "the frame's title bar is in the picture";
}

TEST_F(CaptureOnX11, TheReportPhotographsEachWindowOnTopOfTheOthers) {
    Form1->Show();
    Form1->FindButton("Button3").Click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg",
                                                      "clearpixel.gif", "cpuid.jpg", "report.htm"}));
    for (const char* file : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"}) {
        SCOPED_TRACE(file);
        test::ExpectProgramJpeg(test::ReadBytes(file), 574, 280);
    }
    EXPECT_EQ(test::ReadBytes("report.htm"), ReportPageText());
    // The progress dialog, which cannot be closed, goes once photographed;
    // the chart windows stay for the user to close.
    EXPECT_FALSE(Form2->IsShowing());
    for (const Form* chart_window : std::initializer_list<const Form*>{Form3, Form4, Form5, Form6, Form7}) {
        EXPECT_TRUE(chart_window->IsShowing());
    }

    // The last picture holds the last window as it draws itself.
    const RgbImage& shot = Form1->ScreenCapture1.Shot2().Pixels();
    const Bounds frame = Form7->GetBounds();
    const Bounds client = test::ClientArea(Form7->NativeWindowId());
    const PixelImage drawn = Form7->Grab();
    int differing = 0;
    for (int y = 0; y < drawn.Height() && client.top - frame.top + y < 280; ++y) {
        for (int x = 0; x < drawn.Width() && client.left - frame.left + x < 574; ++x) {
            differing += RgbAt(shot, client.left - frame.left + x, client.top - frame.top + y) !=
                                 RgbOf(drawn.At(x, y))
                             ? 1
                             : 0;
        }
    }
    EXPECT_EQ(differing, 0);

    // A second report, with the windows already up, brings each to the
    // front again: "2.jpg" shows the "FPU" window, not those above it.
    // Before it, the windows shown later lie over most of the "FPU" window.
    const auto close_to_fpu_window = [](const RgbImage& picture, int tolerance) {
        const PixelImage fpu = Form3->Grab();
        const Bounds frame = Form3->GetBounds();
        const Bounds client = test::ClientArea(Form3->NativeWindowId());
        int close = 0;
        int total = 0;
        for (int y = 0; y < fpu.Height() && client.top - frame.top + y < 280; ++y) {
            for (int x = 0; x < fpu.Width() && client.left - frame.left + x < 574; ++x) {
                const std::uint32_t a = RgbAt(picture, client.left - frame.left + x, client.top - frame.top + y);
                const Color b = fpu.At(x, y);
                const int d = std::max({std::abs(static_cast<int>(a >> 16) - b.red),
                                        std::abs(static_cast<int>(a >> 8 & 0xFF) - b.green),
                                        std::abs(static_cast<int>(a & 0xFF) - b.blue)});
                close += d <= tolerance ? 1 : 0;
                ++total;
            }
        }
        EXPECT_GT(total, 500 * 200);
        return static_cast<double>(close) / std::max(total, 1);
    };
    const Bounds fpu_frame = Form3->GetBounds();
    const std::optional<ScreenPixels> before = GrabX11Screen(fpu_frame.left, fpu_frame.top, 574, 280);
    ASSERT_TRUE(before.has_value());
    RgbImage covered(574, 280);
    covered.pixels = before->rgb;
    ASSERT_LT(close_to_fpu_window(covered, 0), 0.5);

    Form1->FindButton("Button3").Click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    const RgbImage second = test::DecodeJpegFile("2.jpg");
    ASSERT_EQ(second.width, 574);
    // JPEG compression blurs text edges a little.
    EXPECT_GT(close_to_fpu_window(second, 40), 0.98);
}

TEST_F(CaptureOnX11, ACaptureHoldsTheWindowOfAnotherProgramLyingOverIt) {
    Form1->Show();
    const Bounds frame = Form1->GetBounds();
    const std::uint32_t colour = 0x12AB34;
    test::ChildProcess other({QUINTREL_SOLID_WINDOW, std::to_string(frame.left + 100),
                              std::to_string(frame.top + 120), "50", "40", "12AB34"});
    // Wait until the X server shows the other window.
    const bool shown = Application::WaitUntil(
        [&] {
            const auto pixels = GrabX11Screen(frame.left + 125, frame.top + 140, 1, 1);
            return pixels && pixels->rgb == std::vector<std::uint8_t>{0x12, 0xAB, 0x34};
        },
        10000);
    ASSERT_TRUE(shown) << "the other program's window did not appear";

    Form1->ScreenCapture1.SetJPeg(true);
    Form1->ScreenCapture1.CaptureArea(frame.left, frame.left + 600, frame.top, frame.top + 610, false);
    const RgbImage& shot = Form1->ScreenCapture1.Shot2().Pixels();
    int inside = 0;
    for (int y = 120; y < 160; ++y) {
        for (int x = 100; x < 150; ++x) inside += RgbAt(shot, x, y) == colour ? 1 : 0;
    }
    EXPECT_EQ(inside, 50 * 40);
    EXPECT_NE(RgbAt(shot, 99, 119), colour);
    EXPECT_NE(RgbAt(shot, 150, 160), colour);
}

TEST_F(CaptureOnX11, PartsBeyondTheScreenAreBlack) {
    const Bounds screen = ScreenBounds();
    const std::optional<ScreenPixels> pixels = GrabX11Screen(screen.width - 4, screen.height - 3, 8, 6);
    ASSERT_TRUE(pixels.has_value());
    ASSERT_EQ(pixels->rgb.size(), 8u * 6u * 3u);
    for (int y = 0; y < 6; ++y) {
        for (int x = 4; x < 8; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 8 + x) * 3;
            EXPECT_EQ(pixels->rgb[at] | pixels->rgb[at + 1] | pixels->rgb[at + 2], 0) << x << "," << y;
        }
    }
    const std::optional<ScreenPixels> away = GrabX11Screen(-100, -100, 10, 10);
    ASSERT_TRUE(away.has_value());
    EXPECT_EQ(away->rgb, std::vector<std::uint8_t>(300, 0));
}

}  // namespace
}  // namespace quintrel
