// quintrel: the desktop program. Its only options are --help and --version,
// answered before any window is made.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "ui/forms.h"

int main(int argc, char** argv) {
    using namespace quintrel;
    if (const std::optional<int> answered =
            AnswerCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr)) {
        return *answered;
    }
    std::unique_ptr<Application> application = StartDesktopProgram();
    if (application == nullptr) {
        return 1;
    }
    const int exit_code = application->Run(*Form1);
    FinishDesktopProgram(application);
    return exit_code;
}
