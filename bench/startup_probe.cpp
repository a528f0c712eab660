// Starts exactly as the desktop program does, up to the first paint of the
// main window (with the processor page's clock measurement left out); then prints the monotonic clock at that moment and the
// resident set size, and leaves. Started by quintrel_startup_bench.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/startup.h"
#include "ui/forms.h"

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
    std::unique_ptr<Application> application = StartDesktopProgram();
    if (application == nullptr) {
        return 1;
    }
    // The processor page measures the clock for a second at every activation;
    // that second is the measurement's, not the start-up's, so the probe
    // reads a fixed clock instead.
    PageSources sources = PageSources::ThisMachine(Form1->GameInfo1.OSPlatform(), Form1->GameInfo1.System().Registry());
    sources.measure_clock = [](std::int32_t) { return 0.0F; };
    Form1->SetPageSources(sources);
    application->SetMainForm(*Form1);
    // Show() returns once the window has been drawn.
    Form1->Show();
    const long long painted = MonotonicNanoseconds();
    std::printf("%lld %ld\n", painted, ResidentKilobytes());
    std::fflush(stdout);
    FinishDesktopProgram(application);
    return 0;
}
