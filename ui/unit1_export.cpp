// The click on the monitor picture: the chart picture export. An error ends
// it and is shown by the click's handler runner (Application::RunHandler).
#include "capture/chart_export.h"
#include "toolkit/controls.h"
#include "ui/unit1.h"

namespace quintrel {

void TForm1::Image1Click() {
    const std::vector<std::string> files =
        ExportChartPictures(ScreenCapture1, *this, FindTabSheet("TabSheet1"), FindPageControl("PageControl2"),
                            FindTabSheet("TabSheet2"), FindPageControl("PageControl3"));
    std::string list;
    for (const std::string& file : files) list += (list.empty() ? "" : ", ") + file;
    if (!list.empty()) ShowFilesWritten(list);
}

}  // namespace quintrel
