// Run files on the main window: saving the last run, and runs of other
// machines shown beside "Current" on every chart.
#include <stdexcept>

#include "charts/chart_catalogue.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "ui/chart_design.h"
#include "ui/unit1.h"
#include "ui/instruction_forms_window.h"

namespace quintrel {

namespace {

constexpr const char* kRunFilter = "Run files (*.json);;All files (*)";

}  // namespace

void TForm1::BuildChartMenus() {
    // A right click on any chart: the run menu. It leaves the designed
    // layout as it is.
    std::vector<ChartMenuItem> menu{
        {"Save run...",
         [this] {
             const std::vector<std::string> names = Application::AskFileToSave("Save run", "run.json", kRunFilter);
             if (!names.empty()) SaveRun(names.front());
         },
         [this] { return last_run_.has_value(); }},
        {"Add reference run...",
         [this] {
             const std::vector<std::string> names = Application::AskFilesToOpen("Add reference run", kRunFilter);
             if (!names.empty()) AddReferenceRuns(names);
         },
         {}},
        {"Remove reference runs", [this] { RemoveReferenceRuns(); }, [this] { return !reference_runs_.Empty(); }},
        {"Instruction forms...", [] { ShowInstructionFormsWindow(); }, {}},
    };
    for (const ChartEntry& entry : ChartCatalogue()) FindChart(std::string(ChartComponent(entry.key))).SetContextMenu(menu);
}

void TForm1::SaveRun(const std::string& path) const {
    if (!last_run_) throw std::runtime_error("There is no run to save yet: press \"start\" first.");
    // The user chose the name: a symbolic link there is followed.
    SaveRunFile(path, *last_run_, FileNaming::User);
}

std::vector<std::string> TForm1::AddReferenceRunFiles(const std::vector<std::string>& paths) {
    const std::size_t before = reference_runs_.Runs().size();
    std::vector<std::string> left_out = reference_runs_.AddFiles(paths);
    if (reference_runs_.Runs().size() != before) reference_runs_.Show(*this);
    return left_out;
}

void TForm1::AddReferenceRuns(const std::vector<std::string>& paths) {
    const std::vector<std::string> left_out = AddReferenceRunFiles(paths);
    if (left_out.empty()) return;
    std::string message = left_out.size() == 1 ? "A run file was not added:\n" : "Run files were not added:\n";
    for (const std::string& line : left_out) message += "\n" + line;
    Application::ShowError(message);
}

void TForm1::RemoveReferenceRuns() {
    reference_runs_.Clear();
    reference_runs_.Show(*this);
}

}  // namespace quintrel
