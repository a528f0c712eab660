// "make html report". An error ends it and is shown by the click's handler
// runner (Application::RunHandler).
#include "capture/html_report.h"
#include "platform/atomic_file.h"
#include "report/report_html.h"
#include "ui/forms.h"
#include "toolkit/controls.h"

namespace quintrel {

void TForm1::Button3Click() {
    MakeHtmlReport(ScreenCapture1, *this, {Form2, Form3, Form4, Form5, Form6, Form7}, FindTabSheet("TabSheet10"));
    // The progress dialog has no close button: once photographed it goes,
    // the chart windows stay for the user to close.
    Form2->Hide();
    std::string files = std::string(kReportPageFile) + ", " + kReportPictureFiles.front() + " to " +
                        kReportPictureFiles.back() + ", " + kProcessorPictureFile + ", " + kClearPixelFile;
    // Beside the designed page, which holds no result: the run itself and a
    // page worth sharing.
    if (last_run_) {
        SaveRunFile(kRunFile, *last_run_);
        WriteFileReplacing(kSharedReportFile,
                           SharedReportHtml(SharedReport{&CpuidPage(), *last_run_, reference_runs_.Runs()}));
        files += std::string(", ") + kRunFile + ", " + kSharedReportFile;
    }
    ShowFilesWritten(files);
}

}  // namespace quintrel
