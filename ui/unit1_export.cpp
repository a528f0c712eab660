// The click on the monitor picture: the chart picture export.
#include "capture/chart_export.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/message_box.h"
#include "ui/unit1.h"

namespace quintrel {

void TForm1::Image1Click() {
    try {
        ExportChartPictures(ScreenCapture1, *this, FindPageControl("PageControl2"), FindPageControl("PageControl3"));
    } catch (const std::exception& error) {
        ShowErrorMessage(error.what());
    }
}

}  // namespace quintrel
