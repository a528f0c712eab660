#include "app/startup.h"

#include <iostream>

#include "measure/fpu_control.h"
#include "ui/forms.h"
#include "ui/waitcursor.h"

namespace quintrel {

std::unique_ptr<Application> StartDesktopProgram() {
    SetProgramFpuControlWord();
    InitializeWaitCursorUnit();
    std::unique_ptr<Application> application;
    try {
        application = std::make_unique<Application>("Quintrel");
    } catch (const DisplayUnavailable& error) {
        std::cerr << "quintrel: " << error.what() << "; quintrel-cli needs none\n";
        FinalizeWaitCursorUnit();
        return nullptr;
    }
    CreateForms();
    return application;
}

void FinishDesktopProgram(std::unique_ptr<Application>& application) {
    FinalizeWaitCursorUnit();
    ReleaseForms();
    application.reset();
}

}  // namespace quintrel
