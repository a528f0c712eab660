// The HTML report: pictures of the program's six secondary windows, a picture
// of the processor page and the fixed page "report.htm".
#pragma once

#include <array>
#include <functional>

#include "capture/screen_capture.h"
#include "platform/priority.h"

namespace quintrel {

class Control;
class Form;

// The size of every window picture, from the window's outer top-left corner.
inline constexpr int kReportPictureWidth = 574;
inline constexpr int kReportPictureHeight = 280;

// The files of the report, bare names in the current working directory.
inline constexpr std::array<const char*, 6> kReportPictureFiles = {"1.jpg", "2.jpg", "3.jpg",
                                                                   "4.jpg", "5.jpg", "6.jpg"};
inline constexpr const char* kProcessorPictureFile = "cpuid.jpg";
inline constexpr const char* kClearPixelFile = "clearpixel.gif";
inline constexpr const char* kReportPageFile = "report.htm";

using PrioritySetter = std::function<void(PriorityClass)>;

// Makes the report at the normal priority class: each of `windows` in turn
// is shown, brought to the front, repainted and captured into "1.jpg" ..
// "6.jpg", the main window repainted after each but the last; then the
// processor page's picture "cpuid.jpg", the spacer "clearpixel.gif" and
// "report.htm" are written; the process is left at the idle class. The
// windows stay on the screen.
//
// On a failure the files written before stay (a file being replaced keeps
// its earlier content), the windows this report brought up are hidden again,
// the idle class is set as at the normal end, and the error is thrown on.
void MakeHtmlReport(TScreenCapture& capture, Form& main_window, const std::array<Form*, 6>& windows,
                    const Control& processor_page,
                    const PrioritySetter& set_priority = [](PriorityClass c) { SetPriorityClass(c); });

}  // namespace quintrel
