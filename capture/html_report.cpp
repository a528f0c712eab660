#include "capture/html_report.h"

#include <stdexcept>
#include <vector>

#include "report/designed_page.h"
#include "platform/atomic_file.h"
#include "platform/screen_grab.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/input_blocker.h"
#include "toolkit/screen.h"

namespace quintrel {
namespace {

// How long a window may take to come to the front of the stacking order.
constexpr int kRaiseTimeoutMs = 1000;

// Shows the window on top of the others and draws it, so that the screen
// holds its current pixels. Under X11 the window manager restacks a raised
// window a little later; the window is drawn once nothing lies over it, since
// a repaint before that would leave the covered parts stale.
void BringToScreen(Form& window) {
    window.Show();
    if (ScreenGrabSupported()) {
        const auto id = static_cast<std::uint32_t>(window.NativeWindowId());
        Application::WaitUntil([id] { return X11WindowUncovered(id); }, kRaiseTimeoutMs);
    }
    window.RepaintNow();
}

}  // namespace

void MakeHtmlReport(TScreenCapture& capture, Form& main_window, const std::array<Form*, 6>& windows,
                    const Control& processor_page, const PrioritySetter& set_priority) {
    for (const Form* window : windows) {
        if (window == nullptr) throw std::logic_error("the report needs all six windows");
    }
    capture.SetJPeg(true);
    set_priority(PriorityClass::Normal);
    // Clicks made while the report works are dropped, not acted on afterwards.
    const InputBlocker no_input;
    std::vector<Form*> brought_up;
    try {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            Form& window = *windows[i];
            if (!window.IsShowing()) brought_up.push_back(&window);
            BringToScreen(window);
            const Bounds frame = window.GetBounds();
            capture.CaptureArea(frame.left, frame.left + kReportPictureWidth, frame.top,
                                frame.top + kReportPictureHeight, false);
            capture.Shot2().SaveToFile(kReportPictureFiles[i]);
            if (i + 1 < windows.size()) main_window.RepaintNow();
        }
        // The page shows these two pictures.
        SaveJpeg(ToRgbImage(processor_page.Grab()), kProcessorPictureFile);
        WriteFileReplacing(kClearPixelFile, ClearPixelGif());
        WriteFileReplacing(kReportPageFile, ReportPageText());
    } catch (...) {
        set_priority(PriorityClass::Idle);
        for (auto it = brought_up.rbegin(); it != brought_up.rend(); ++it) (*it)->Hide();
        throw;
    }
    set_priority(PriorityClass::Idle);
}

}  // namespace quintrel
