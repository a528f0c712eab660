// "make html report". An error ends it and is shown by the click's handler
// runner (Application::RunHandler).
#include "capture/html_report.h"
#include "ui/forms.h"
#include "toolkit/controls.h"

namespace quintrel {

void TForm1::Button3Click() {
    MakeHtmlReport(ScreenCapture1, *this, {Form2, Form3, Form4, Form5, Form6, Form7}, FindTabSheet("TabSheet10"));
    // The progress dialog has no close button: once photographed it goes,
    // the chart windows stay for the user to close.
    Form2->Hide();
    ShowFilesWritten(std::string(kReportPageFile) + ", " + kReportPictureFiles.front() + " to " +
                     kReportPictureFiles.back() + ", " + kProcessorPictureFile + ", " + kClearPixelFile);
}

}  // namespace quintrel
