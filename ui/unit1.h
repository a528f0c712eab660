// The main window: the page tree with the fourteen bar charts, the processor
// information page and the bottom row with its buttons.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "capture/screen_capture.h"
#include "cpuinfo/processor_page.h"
#include "run/run_file.h"
#include "sysinfo/game_info.h"
#include "toolkit/form.h"
#include "ui/reference_runs.h"

namespace quintrel {

struct RunSettings;

// The run file "make html report" writes beside "report.htm".
inline constexpr const char* kRunFile = "run.json";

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

    // The last completed run as a run file would hold it; nothing before
    // the first run.
    const std::optional<RunRecord>& LastRun() const { return last_run_; }
    // Writes the last run to `path` (atomically). Throws when there is none
    // or the file cannot be written.
    void SaveRun(const std::string& path) const;

    // Runs of other machines beside "Current" on every chart (the command
    // line's files, dropped files, "Add reference run..."). AddReferenceRunFiles
    // returns one line per file left out; the charts keep what they had
    // for those. AddReferenceRuns shows those lines in a message box.
    std::vector<std::string> AddReferenceRunFiles(const std::vector<std::string>& paths);
    void AddReferenceRuns(const std::vector<std::string>& paths);
    void RemoveReferenceRuns();
    const ReferenceRuns& GetReferenceRuns() const { return reference_runs_; }

private:
    void BuildLatencyPage();
    void BuildThroughputPage();
    void BuildProcessorPage();
    void BuildBottomRow();
    void BuildChartMenus();

    ProcessorPage cpuid_page_;
    std::optional<PageSources> page_sources_;
    std::shared_ptr<const RunSettings> run_settings_;  // the defaults while empty
    std::optional<RunRecord> last_run_;
    ReferenceRuns reference_runs_;
};

extern TForm1* Form1;

// The 32 x 32 picture of a computer monitor with a blue screen shown by Image1.
PixelImage MonitorPicture();

}  // namespace quintrel
