// The program on a Wayland desktop: under Weston with XWayland, where the X
// root window holds no picture of the screen. The monitor picture and the
// report write their files from the program's own windows, never read the
// root window, say once that other programs' windows are left out, and the
// XWayland server (with every X11 program of the session) lives on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/chart_export.h"
#include "capture/html_report.h"
#include "support/jpeg_facts.h"
#include "support/program_windows.h"
#include "support/temp_directory.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"
#include "ui/forms.h"
#include "weston_session.h"

namespace quintrel {
namespace {

// Weston and the Application on its XWayland display, for the whole program.
class WaylandDesktop : public testing::Environment {
public:
    void SetUp() override {
        session_ = std::make_unique<test::WestonSession>();
        if (!session_->Failure().empty()) return;
        // Only the X display: the program must tell XWayland apart by the
        // server itself, as when it is started without the session's variables.
        setenv("DISPLAY", session_->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_SESSION_TYPE");
        unsetenv("QT_QPA_PLATFORM");
        application_ = std::make_unique<Application>("Quintrel");
    }
    void TearDown() override {
        application_.reset();
        session_.reset();
    }

    static test::WestonSession* Session() { return session_.get(); }

private:
    static inline std::unique_ptr<test::WestonSession> session_;
    std::unique_ptr<Application> application_;
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new WaylandDesktop);

// The share of pixels of the drawn window that the picture holds at the
// client area's place, within the tolerance (JPEG blurs edges a little).
double ShareLike(const RgbImage& picture, const PixelImage& drawn, int dx, int dy, int tolerance) {
    int close = 0;
    int total = 0;
    for (int y = 0; y < drawn.Height() && dy + y < picture.height; ++y) {
        for (int x = 0; x < drawn.Width() && dx + x < picture.width; ++x) {
            const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(dy + y) * picture.width + dx + x) * 3];
            const Color c = drawn.At(x, y);
            close += std::abs(p[0] - c.red) <= tolerance && std::abs(p[1] - c.green) <= tolerance &&
                             std::abs(p[2] - c.blue) <= tolerance
                         ? 1
                         : 0;
            ++total;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(close) / total;
}

class OnXWayland : public testing::Test {
protected:
    void SetUp() override {
        test::WestonSession* session = WaylandDesktop::Session();
        if (session == nullptr || !session->Failure().empty()) {
            GTEST_SKIP() << "Weston could not start: " << (session ? session->Failure() : "no session");
        }
        windows_.emplace(errors_);
        Form1->SetOnActivate([] {});
        // "make html report" as it is once a run has completed.
        Form1->FindButton("Button3").SetEnabled(true);
    }

    test::WorkingDirectory dir_{"xwayland"};
    std::vector<std::string> errors_;
    std::optional<test::ProgramWindows> windows_;
};

TEST_F(OnXWayland, PictureAndReportAreWrittenFromTheProgramsOwnWindowsAndXWaylandLivesOn) {
    EXPECT_TRUE(OnWaylandDesktop()) << "a rootless XWayland server is a Wayland desktop";
    EXPECT_FALSE(ScreenGrabSupported());
    Form1->Show();
    Form1->FindPageControl("PageControl1").SetActivePage(Form1->FindTabSheet("TabSheet10"));
    Form1->RepaintNow();

    std::ostringstream said;
    std::streambuf* const stderr_buffer = std::cerr.rdbuf(said.rdbuf());
    Form1->FindImage("Image1").Click();
    Form1->FindButton("Button3").Click();
    std::cerr.rdbuf(stderr_buffer);

    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(WaylandDesktop::Session()->XWaylandRuns()) << "XWayland ended";
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg",
                                                      "InstprsecMMX.jpg", "LatenceMMX.jpg", "clearpixel.gif",
                                                      "cpuid.jpg", "report.htm"}));
    test::ExpectProgramJpeg(test::ReadBytes("LatenceMMX.jpg"), 600, 610);
    test::ExpectProgramJpeg(test::ReadBytes("6.jpg"), 574, 280);

    // Said once, for both actions.
    const std::string text = said.str();
    const std::string note = "not other programs' windows";
    ASSERT_NE(text.find(note), std::string::npos) << text;
    EXPECT_EQ(text.find(note, text.find(note) + 1), std::string::npos) << text;

    // The latency picture holds the main window as it draws its latency page
    // (the user's processor page is back on view now, so draw that page
    // again for the comparison).
    Form1->FindPageControl("PageControl1").SetActivePage(Form1->FindTabSheet("TabSheet1"));
    const PixelImage drawn = Form1->Grab();
    const Bounds frame = Form1->GetBounds();
    const Bounds client = Form1->ClientBounds();
    const RgbImage latency = test::DecodeJpegFile("LatenceMMX.jpg");
    ASSERT_EQ(latency.width, 600);
    EXPECT_GT(ShareLike(latency, drawn, client.left - frame.left, client.top - frame.top, 40), 0.97);
}

}  // namespace
}  // namespace quintrel
