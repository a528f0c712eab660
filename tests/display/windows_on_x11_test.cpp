// The windows on a real X server with a window manager: placement, outer
// sizes, frames, activation and the desktop program's start and exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/toolkit_environment.h"
#include "ui/forms.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/screen.h"
#include "x11_tools.h"

namespace quintrel {
namespace {

using test::AllowedActions;
using test::ChildProcess;
using test::OuterFrame;
using test::Pause;

constexpr int kWindowTimeoutMs = 10000;

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The windows of this test program, with Form1 as the main window and a
// counter in place of its activation handler.
class WindowsOnX11 : public testing::Test {
protected:
    void SetUp() override {
        QUINTREL_REQUIRE_DISPLAY();
        CreateForms();
        Application::Instance()->SetMainForm(*Form1);
        Form1->SetOnActivate([this] { ++activations_; });
    }
    void TearDown() override { ReleaseForms(); }

    int activations_ = 0;
};

TEST_F(WindowsOnX11, MainWindowIsCentredWithItsDesignedOuterSize) {
    Form1->Show();
    const Bounds screen = ScreenBounds();
    const Bounds expected{(screen.width - 604) / 2, (screen.height - 647) / 2, 604, 647};
    EXPECT_EQ(Form1->GetBounds(), expected);
    EXPECT_EQ(OuterFrame(Form1->NativeWindowId()), expected);
    EXPECT_EQ(test::WindowName(Form1->NativeWindowId()), "Quintrel");
}

TEST_F(WindowsOnX11, ChartWindowsAppearWhereDesigned) {
    Form1->Show();
    Form7->Show();
    EXPECT_EQ(OuterFrame(Form7->NativeWindowId()), (Bounds{343, 336, 570, 273}));
    EXPECT_EQ(Form7->GetBounds(), (Bounds{343, 336, 570, 273}));

    Form4->Show();
    const Bounds screen = ScreenBounds();
    EXPECT_EQ(OuterFrame(Form4->NativeWindowId()),
              (Bounds{(screen.width - 570) / 2, (screen.height - 279) / 2, 570, 279}));
    EXPECT_TRUE(Contains(AllowedActions(Form4->NativeWindowId()), "_NET_WM_ACTION_CLOSE"));

    // Closed through its frame, a chart window only hides; it comes back
    // where it was.
    Form4->Close();
    EXPECT_FALSE(Form4->IsShowing());
    Form4->Show();
    EXPECT_EQ(OuterFrame(Form4->NativeWindowId()).left, (screen.width - 570) / 2);
}

// _MOTIF_WM_HINTS: flags, functions, decorations, ...
std::vector<unsigned long> MotifHints(unsigned long window) {
    const std::string text = test::Shell("xprop -id " + std::to_string(window) + " _MOTIF_WM_HINTS");
    std::vector<unsigned long> values;
    const std::size_t at = text.find('=');
    if (at == std::string::npos) {
        return values;
    }
    std::string rest = text.substr(at + 1);
    for (std::size_t comma; (comma = rest.find(',')) != std::string::npos; rest = rest.substr(comma + 1)) {
        values.push_back(std::stoul(rest.substr(0, comma), nullptr, 0));
    }
    values.push_back(std::stoul(rest, nullptr, 0));
    return values;
}

TEST_F(WindowsOnX11, ProgressDialogAsksForATitleBarWithoutButtonsAndCannotBeClosed) {
    constexpr unsigned long kFunctionsFlag = 0x1;
    constexpr unsigned long kFunctionAll = 0x1, kMinimize = 0x8, kMaximize = 0x10, kClose = 0x20;
    Form1->Show();
    Form2->Show();
    const unsigned long dialog = Form2->NativeWindowId();
    EXPECT_EQ(OuterFrame(dialog).width, 301);
    EXPECT_EQ(OuterFrame(dialog).height, 91);
    EXPECT_EQ(test::WindowName(dialog), "Calculating");
    const std::vector<unsigned long> hints = MotifHints(dialog);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_NE(hints[0] & kFunctionsFlag, 0u);
    EXPECT_EQ(hints[1] & (kFunctionAll | kMinimize | kMaximize | kClose), 0u);

    // Some window managers (openbox among them) still draw a close button
    // and offer their close key: both leave the dialog on the screen.
    ASSERT_TRUE(Application::WaitUntil([] { return Form2->IsActive(); }, 3000));
    test::Shell("xdotool key alt+F4");
    test::Shell("xdotool key Escape");
    Pause(300);
    EXPECT_TRUE(Form2->IsShowing());
    const Bounds frame = OuterFrame(dialog);
    const Bounds client = test::ClientArea(dialog);
    const int title_middle = frame.top + (client.top - frame.top) / 2;
    test::Shell("xdotool mousemove " + std::to_string(frame.left + frame.width - 10) + " " +
                std::to_string(title_middle) + " click 1");
    Pause(300);
    EXPECT_TRUE(Form2->IsShowing());
    Form2->Hide();
    EXPECT_FALSE(Form2->IsShowing());
}

// Handles every event, the user's input included, until the condition holds
// or the time is up.
bool WithInput(const std::function<bool()>& condition) {
    for (int waited = 0; waited < kWindowTimeoutMs; waited += 20) {
        if (condition()) return true;
        Application::ProcessEventsFor(20);
    }
    return condition();
}

TEST_F(WindowsOnX11, ChartWindowsCloseByTheirCloseButtonAltF4AndEsc) {
    Form1->Show();
    // Each way of closing, on each of the five chart windows.
    const auto close_button = [](Form& window) {
        const unsigned long id = window.NativeWindowId();
        const Bounds frame = OuterFrame(id);
        const Bounds client = test::ClientArea(id);
        // openbox puts the close button at the right end of the title bar.
        test::Shell("xdotool mousemove " + std::to_string(frame.left + frame.width - 12) + " " +
                    std::to_string(frame.top + (client.top - frame.top) / 2) + " click 1");
    };
    const auto alt_f4 = [](Form&) { test::Shell("xdotool key alt+F4"); };
    const auto escape = [](Form&) { test::Shell("xdotool key Escape"); };
    const struct {
        const char* how;
        std::function<void(Form&)> close;
    } ways[] = {{"close button", close_button}, {"Alt+F4", alt_f4}, {"Esc", escape}};
    for (Form* window : std::initializer_list<Form*>{Form3, Form4, Form5, Form6, Form7}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(window->Caption() + ": " + way.how);
            window->Show();
            ASSERT_TRUE(Application::WaitUntil([window] { return window->IsActive(); }, kWindowTimeoutMs));
            way.close(*window);
            EXPECT_TRUE(WithInput([window] { return !window->IsShowing(); }));
            // The activation goes back to a window of the program.
            EXPECT_TRUE(WithInput([] { return Form1->IsActive(); }));
        }
    }
    // Esc on the main window leaves it.
    test::Shell("xdotool key Escape");
    Pause(300);
    EXPECT_TRUE(Form1->IsShowing());
}

TEST_F(WindowsOnX11, ActivationRunsAtFirstShowAndWhenASecondaryWindowHandsItBack) {
    Form1->Show();
    ASSERT_TRUE(Application::WaitUntil([this] { return activations_ == 1; }, 3000));

    Form2->Show();
    ASSERT_TRUE(Application::WaitUntil([] { return Form2->IsActive(); }, 3000));
    EXPECT_EQ(activations_, 1);
    // Hiding the active dialog hands the activation back at once: the
    // handler has run when Hide returns.
    Form2->Hide();
    EXPECT_EQ(activations_, 2);
    EXPECT_TRUE(Form1->IsActive());

    Form5->Show();
    ASSERT_TRUE(Application::WaitUntil([] { return Form5->IsActive(); }, 3000));
    Form5->Hide();
    EXPECT_EQ(activations_, 3);
}

TEST_F(WindowsOnX11, ActivationDoesNotRunWhenComingBackFromAnotherApplication) {
    Form1->Show();
    ASSERT_TRUE(Application::WaitUntil([this] { return activations_ == 1; }, 3000));

    ChildProcess other({"xmessage", "-geometry", "+0+0", "another application"});
    const std::vector<unsigned long> windows = test::VisibleWindowsOfClass("Xmessage", kWindowTimeoutMs);
    ASSERT_FALSE(windows.empty());
    test::Shell("xdotool windowactivate --sync " + std::to_string(windows.front()));
    ASSERT_TRUE(Application::WaitUntil([] { return !Application::IsActiveApplication(); }, 3000));

    test::Shell("xdotool windowactivate --sync " + std::to_string(Form1->NativeWindowId()));
    ASSERT_TRUE(Application::WaitUntil([] { return Form1->IsActive(); }, 3000));
    Pause(200);
    EXPECT_EQ(activations_, 1);

    // Handing over between the program's own windows still counts.
    Form2->Show();
    ASSERT_TRUE(Application::WaitUntil([] { return Form2->IsActive(); }, 3000));
    Form2->Hide();
    EXPECT_EQ(activations_, 2);
}

TEST_F(WindowsOnX11, ScreenGrabShowsTheWindowWithItsFrame) {
    Form1->Show();
    const Bounds frame = Form1->GetBounds();
    const PixelImage shot = GrabScreenArea(frame.left, frame.top, 600, 610);
    ASSERT_EQ(shot.Width(), 600);
    ASSERT_EQ(shot.Height(), 610);
    // The client area sits below the title bar; what the screen shows there
    // is what the window drew.
    const Bounds client = test::ClientArea(Form1->NativeWindowId());
    const int dx = client.left - frame.left;
    const int dy = client.top - frame.top;
    ASSERT_GT(dy, 0);
    const PixelImage drawn = Form1->Grab();
    int same = 0;
    int total = 0;
    for (int y = 0; y + dy < 610 && y < drawn.Height(); ++y) {
        for (int x = 0; x + dx < 600 && x < drawn.Width(); ++x) {
            same += shot.At(x + dx, y + dy) == drawn.At(x, y) ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(total, 500 * 500);
    EXPECT_EQ(same, total);
    // Parts beyond the screen come back black.
    const PixelImage beyond = GrabScreenArea(ScreenBounds().width - 10, 0, 20, 5);
    EXPECT_EQ(beyond.At(15, 2), kBlack);
}

TEST_F(WindowsOnX11, ExitEndsTheMessageLoopWhileOtherWindowsAreVisible) {
    // Inside the loop, once the main window is active: bring up a chart
    // window, then press "exit".
    Form1->SetOnActivate([] {
        Form3->Show();
        Form1->FindButton("Button2").Click();
    });
    const int exit_code = Application::Instance()->Run(*Form1);
    EXPECT_EQ(exit_code, 0);
    EXPECT_TRUE(Form3->IsShowing());
}

// The desktop program itself.
TEST(DesktopProgram, StartsWithOnlyTheMainWindowAndExitEndsIt) {
    QUINTREL_REQUIRE_DISPLAY();
    ChildProcess program({std::string(QUINTREL_BINARY_DIR) + "/app/quintrel"});
    std::vector<unsigned long> windows = test::VisibleWindowsOfPid(program.Pid(), kWindowTimeoutMs);
    ASSERT_EQ(windows.size(), 1u);
    Pause(500);
    windows = test::VisibleWindowsOfPid(program.Pid(), 0);
    ASSERT_EQ(windows.size(), 1u);
    const unsigned long main_window = windows.front();
    EXPECT_EQ(test::WindowName(main_window), "Quintrel");
    const Bounds screen = ScreenBounds();
    EXPECT_EQ(OuterFrame(main_window), (Bounds{(screen.width - 604) / 2, (screen.height - 647) / 2, 604, 647}));

    // A click on "exit" (504, 586, 75 x 25 in the client area).
    test::Shell("xdotool mousemove --window " + std::to_string(main_window) + " 540 598 click 1");
    EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0));
}

}  // namespace
}  // namespace quintrel
