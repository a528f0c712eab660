// quintrel: the desktop program. It reads no command line.
#include "app/startup.h"
#include "ui/forms.h"

int main() {
    using namespace quintrel;
    std::unique_ptr<Application> application = StartDesktopProgram();
    if (application == nullptr) {
        return 1;
    }
    const int exit_code = application->Run(*Form1);
    FinishDesktopProgram(application);
    return exit_code;
}
