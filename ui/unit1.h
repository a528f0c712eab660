// The main window: the page tree with the fourteen bar charts, the processor
// information page and the bottom row with its buttons.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "capture/screen_capture.h"
#include "cpuinfo/processor_page.h"
#include "sysinfo/game_info.h"
#include "toolkit/form.h"

namespace quintrel {

struct RunSettings;

class TForm1 : public Form {
public:
    TForm1();

    // Bound to the window's activation (see Form::SetOnActivate).
    void FormActivate();
    // "start": the benchmark run (ui/unit1_run.cpp).
    void Button1Click();
    // "exit": ends the program at once.
    void Button2Click();
    // "make html report"
    void Button3Click();
    // The monitor picture.
    void Image1Click();
    // Says in the bottom row, for kStatusMilliseconds, which files were
    // written ("Saved " + files) and in which folder (the working directory).
    void ShowFilesWritten(const std::string& files);
    static constexpr int kStatusMilliseconds = 8000;

    // Photographs the screen for the chart pictures and the report.
    TScreenCapture ScreenCapture1;

    // The system information; its OSPlatform decides whether the processor
    // page shows the version line.
    TGameInfo GameInfo1;

    // Where FormActivate takes the clock reading, the decimal separator and
    // the version line from: this machine (through GameInfo1) unless others
    // are set. The processor is read through the CPUID seam.
    void SetPageSources(PageSources sources) { page_sources_ = std::move(sources); }
    // The processor page as the last activation left it.
    const ProcessorPage& CpuidPage() const { return cpuid_page_; }

    // What "start" runs with (run/benchmark.h): the kernels, the priority
    // changes and the tick-rate measurement; the real ones unless replaced,
    // as tests do.
    void SetRunSettings(const RunSettings& settings);
    const RunSettings& GetRunSettings() const;

private:
    void BuildLatencyPage();
    void BuildThroughputPage();
    void BuildProcessorPage();
    void BuildBottomRow();

    ProcessorPage cpuid_page_;
    std::optional<PageSources> page_sources_;
    std::shared_ptr<const RunSettings> run_settings_;  // the defaults while empty
};

extern TForm1* Form1;

// The 32 x 32 picture of a computer monitor with a blue screen shown by Image1.
PixelImage MonitorPicture();

}  // namespace quintrel
