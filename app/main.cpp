// quintrel: the desktop program. Its options are --help and --version,
// answered before any window is made; other arguments are run files to show
// beside "Current" on the charts.
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup.h"
#include "ui/forms.h"
#include "ui/unit1.h"

int main(int argc, char** argv) {
    using namespace quintrel;
    std::vector<std::string> run_files;
    if (const std::optional<int> answered =
            AnswerCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, &run_files)) {
        return *answered;
    }
    std::unique_ptr<Application> application = StartDesktopProgram();
    if (application == nullptr) {
        return 1;
    }
    // A file that cannot be shown is named on stderr; the program starts
    // with the others.
    for (const std::string& line : Form1->AddReferenceRunFiles(run_files)) {
        std::cerr << "quintrel: " << line << '\n';
    }
    const int exit_code = application->Run(*Form1);
    FinishDesktopProgram(application);
    return exit_code;
}
