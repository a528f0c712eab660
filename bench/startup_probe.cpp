// Starts exactly as the desktop program does, up to the first paint of the
// main window; then prints the monotonic clock at that moment and the
// resident set size, and leaves. Started by quintrel_startup_bench.
#include <time.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "measure/fpu_control.h"
#include "ui/forms.h"
#include "ui/toolkit/application.h"
#include "ui/waitcursor.h"

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// VmRSS of /proc/self/status in KB, or -1.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace

int main() {
    using namespace quintrel;
    SetProgramFpuControlWord();
    InitializeWaitCursorUnit();
    std::unique_ptr<Application> application;
    try {
        application = std::make_unique<Application>("Quintrel");
    } catch (const DisplayUnavailable& error) {
        std::cerr << "quintrel_startup_probe: " << error.what() << '\n';
        return 1;
    }
    CreateForms();
    application->SetMainForm(*Form1);
    // Show() returns once the window has been drawn.
    Form1->Show();
    const long long painted = MonotonicNanoseconds();
    std::printf("%lld %ld\n", painted, ResidentKilobytes());
    std::fflush(stdout);
    FinalizeWaitCursorUnit();
    ReleaseForms();
    application.reset();
    return 0;
}
