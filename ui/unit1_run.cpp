// "start": the benchmark run as the windows show it.
//
// RunBenchmark (run/benchmark.h) does the run itself; the observer below is
// what the windows do at its fixed points: the hourglass, the progress
// dialog Form2 with its figure and bar, the repaints of both windows and the
// rows of the fourteen charts.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "run/benchmark.h"
#include "run/result_tables.h"
#include "run/run_record.h"
#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/input_blocker.h"
#include "ui/chart_filling.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"
#include "ui/unit4.h"
#include "ui/unit5.h"
#include "ui/unit6.h"
#include "ui/unit7.h"
#include "ui/waitcursor.h"

namespace quintrel {

namespace {

class WindowsRunObserver final : public RunObserver {
public:
    WindowsRunObserver(TForm1& main, TForm2& dialog)
        : main_(main),
          dialog_(dialog),
          figure_(dialog.FindLabel("Label4")),
          bar_(dialog.FindProgressBar("ProgressBar1")) {}

    void RunStarting() override {
        if (WaitCursor != nullptr) {
            WaitCursor->Show();
            cursor_shown_ = true;
        }
    }

    void KernelsStarting(int /*kernels*/) override {
        // Show draws the dialog before it returns, so it is on the screen
        // before the first kernel holds the processor. Its figure still reads
        // what the previous run left until the first kernel ends.
        dialog_.Show();
        bar_.SetPosition(1);
        main_.RepaintNow();
        dialog_.RepaintNow();
    }

    void KernelDone(const KernelEntry& /*kernel*/, std::int32_t ProgressValue) override {
        figure_.SetCaption(std::to_string(ProgressValue));
        dialog_.RepaintNow();
        // The bar's range is 0 to 100: past 100 it stays full.
        bar_.SetPosition(ProgressValue);
    }

    void FirstFamilyDone() override {
        main_.RepaintNow();
        dialog_.RepaintNow();
    }

    void KernelsDone() override {
        main_.RepaintNow();
        bar_.SetPosition(100);
        // The dialog is the active window: hiding it hands the activation back
        // to the main window, whose FormActivate runs inside this call and
        // refills the processor page before the charts are filled.
        dialog_.Hide();
        dialog_.Close();
        main_.RepaintNow();
    }

    void LatencyRowsReady(const RunOutcome& run, const std::vector<ChartRow>& rows) override {
        AppendRows(main_, rows);
        MarkChartsNotRun(main_, run.state.Figures, run.state.Flags);
        // The chart windows the report photographs show the same rows.
        for (const Form* window : {static_cast<const Form*>(Form3), static_cast<const Form*>(Form4),
                                   static_cast<const Form*>(Form5), static_cast<const Form*>(Form6),
                                   static_cast<const Form*>(Form7)}) {
            if (window != nullptr) FillChartWindow(*window, rows, run.state.Figures);
        }
        main_.FindLabel(kRunWarningLabel).SetCaption(RunWarningLine(RunWarnings(RecordOfRun(run))));
    }

    void ThroughputRowsReady(const RunOutcome& /*run*/, const std::vector<ChartRow>& rows) override {
        AppendRows(main_, rows);
    }

    void RunEnded(bool completed) override {
        if (!completed) {
            // A run that broke off takes its dialog off the screen too; the
            // cursor comes back whatever happens here.
            try {
                dialog_.Hide();
                dialog_.Close();
            } catch (...) {
            }
        }
        if (cursor_shown_) {
            cursor_shown_ = false;
            WaitCursor->Hide();
        }
    }

private:
    TForm1& main_;
    TForm2& dialog_;
    Label& figure_;
    ProgressBar& bar_;
    bool cursor_shown_ = false;
};

}  // namespace

void TForm1::SetRunSettings(const RunSettings& settings) { run_settings_ = std::make_shared<RunSettings>(settings); }

const RunSettings& TForm1::GetRunSettings() const {
    static const RunSettings kDefaults;
    return run_settings_ != nullptr ? *run_settings_ : kDefaults;
}

void TForm1::Button1Click() {
    if (Form2 == nullptr) {
        Application::ShowError("The benchmark cannot run: its progress dialog does not exist.");
        return;
    }
    bool completed = false;
    std::string failure;
    {
        // Nothing else happens while the run lasts. Clicks and keys made
        // meanwhile are dropped when it ends, so that a click queued on
        // "start" does not start a second run.
        InputBlocker blocker;
        try {
            WindowsRunObserver observer(*this, *Form2);
            RunSettings settings = GetRunSettings();
            settings.program = "quintrel";
            settings.program_version = QUINTREL_VERSION;
            const RunOutcome outcome = RunBenchmark(settings, observer);
            completed = true;
            // The run as a run file holds it, for "Save run..." and the report.
            last_run_ = RecordOfRun(outcome);
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
        }
    }
    if (completed) {
        // The added runs' series take the new bar positions too.
        reference_runs_.Show(*this);
        // There is something to report from now on.
        FindButton("Button3").SetEnabled(true);
        return;
    }
    // The priority class is idle, the cursor restored and the dialog gone by
    // now; the message box comes once input is accepted again.
    Application::ShowError(failure.empty() ? std::string("The benchmark run stopped on an unknown error.")
                                     : "The benchmark run stopped: " + failure);
}

}  // namespace quintrel
