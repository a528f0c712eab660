// The window "Instruction forms", reached from the charts' menu of the main
// window: per family of the form table one page with a latency chart and a
// throughput chart, filled by "Measure" (every form, three passes) or
// "Quick" (one pass). Families the processor or the system lacks say "not
// run on this processor" in their charts' foot.
#pragma once

#include <optional>

#include "forms/form_run.h"
#include "toolkit/form.h"

namespace quintrel {

class TFormInstructions : public Form {
public:
    TFormInstructions();

    // Measures the forms as "Measure" (quick: "Quick") does: the hourglass,
    // the progress dialog counting loops in percent, input dropped while it
    // lasts, the charts refilled.
    void MeasureClick(bool quick);

    // What the measurement runs with: this processor's features and clock
    // facts unless replaced (tests give fewer features to stay short).
    void SetRunSettings(FormRunSettings settings);

    const std::optional<FormRun>& LastRun() const { return last_run_; }

    // Component names of a family's page and charts, by its index in FormFamilies().
    static std::string PageName(std::size_t family);
    static std::string LatencyChartName(std::size_t family);
    static std::string ThroughputChartName(std::size_t family);

private:
    void MarkMissing(const std::vector<FormResult>& rows);
    void Fill(const FormRun& run);

    std::optional<FormRunSettings> settings_;
    std::optional<FormRun> last_run_;
};

// The window, made on first use; nullptr before.
extern TFormInstructions* FormInstructions;

// Makes the window if need be and shows it.
void ShowInstructionFormsWindow();
// Releases it (before the application ends).
void ReleaseInstructionFormsWindow();

}  // namespace quintrel
