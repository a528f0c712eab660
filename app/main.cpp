// quintrel: the desktop program. Its command line names run files to show
// beside "Current" on the charts: quintrel [RUN-FILE...].
#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "ui/forms.h"
#include "ui/unit1.h"

int main(int argc, char** argv) {
    using namespace quintrel;
    std::vector<std::string> run_files;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "quintrel: unknown option " << arg << "\nUsage: quintrel [RUN-FILE...]\n";
            return 2;
        } else {
            run_files.push_back(arg);
        }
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
