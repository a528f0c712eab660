// "make html report".
#include "capture/html_report.h"
#include "ui/forms.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/message_box.h"

namespace quintrel {

void TForm1::Button3Click() {
    try {
        MakeHtmlReport(ScreenCapture1, *this, {Form2, Form3, Form4, Form5, Form6, Form7},
                       FindTabSheet("TabSheet10"));
    } catch (const std::exception& error) {
        ShowErrorMessage(error.what());
    }
}

}  // namespace quintrel
