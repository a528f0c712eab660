// quintrel: the desktop program. It reads no command line.
#include <iostream>
#include <memory>

#include "measure/fpu_control.h"
#include "ui/forms.h"
#include "ui/toolkit/application.h"
#include "ui/waitcursor.h"

int main() {
    using namespace quintrel;

    // The floating-point environment every measurement assumes.
    SetProgramFpuControlWord();

    // Start-up steps of the units: only the wait cursor has one.
    InitializeWaitCursorUnit();

    std::unique_ptr<Application> application;
    try {
        application = std::make_unique<Application>("Quintrel");
    } catch (const DisplayUnavailable& error) {
        std::cerr << "quintrel: " << error.what() << '\n';
        FinalizeWaitCursorUnit();
        return 1;
    }

    CreateForms();
    const int exit_code = application->Run(*Form1);

    // Finishing steps: the wait cursor restores the cursor it saved; then
    // the windows and the application object go.
    FinalizeWaitCursorUnit();
    ReleaseForms();
    application.reset();
    return exit_code;
}
