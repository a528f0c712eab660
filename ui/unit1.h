// The main window: the page tree with the fourteen bar charts, the processor
// information page and the bottom row with its buttons.
#pragma once

#include "capture/screen_capture.h"
#include "ui/toolkit/form.h"

namespace quintrel {

class TForm1 : public Form {
public:
    TForm1();

    // Bound to the window's activation (see Form::SetOnActivate).
    void FormActivate();
    // "start"
    void Button1Click();
    // "exit": ends the program at once.
    void Button2Click();
    // "make html report"
    void Button3Click();
    // The monitor picture.
    void Image1Click();

    // Photographs the screen for the chart pictures and the report.
    TScreenCapture ScreenCapture1;

private:
    void BuildLatencyPage();
    void BuildThroughputPage();
    void BuildProcessorPage();
    void BuildBottomRow();
};

extern TForm1* Form1;

// The 32 x 32 picture of a computer monitor with a blue screen shown by Image1.
PixelImage MonitorPicture();

}  // namespace quintrel
