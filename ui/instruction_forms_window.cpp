#include "ui/instruction_forms_window.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "run/benchmark.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "toolkit/input_blocker.h"
#include "ui/chart_design.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/waitcursor.h"

namespace quintrel {

TFormInstructions* FormInstructions = nullptr;

namespace {

constexpr const char* kLatencyFormsFoot = "core cycles from one result to the next, lower is better";
constexpr const char* kThroughputFormsFoot = "core cycles per instruction, lower is better";
constexpr const char* kWaitingText = "Measure: every form of this processor in three passes; Quick: one pass.";

std::string FormLabel(const InstructionForm& form) {
    return form.operands.empty() ? std::string(form.mnemonic)
                                 : std::string(form.mnemonic) + " " + std::string(form.operands);
}

std::size_t FamilyIndex(std::string_view family) {
    const auto families = FormFamilies();
    for (std::size_t i = 0; i < families.size(); ++i) {
        if (families[i] == family) return i;
    }
    return families.size();
}

// Every form of the table with why it may not run here, not measured.
std::vector<FormResult> GatedRows(const ProcessorFeatures& features) {
    std::vector<FormResult> rows;
    for (const InstructionForm& form : InstructionForms()) {
        FormResult row;
        row.form = &form;
        row.missing = MissingForForm(form, features);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

std::string TFormInstructions::PageName(std::size_t family) { return "TabSheetForms" + std::to_string(family + 1); }
std::string TFormInstructions::LatencyChartName(std::size_t family) {
    return "ChartFormsLatency" + std::to_string(family + 1);
}
std::string TFormInstructions::ThroughputChartName(std::size_t family) {
    return "ChartFormsThroughput" + std::to_string(family + 1);
}

TFormInstructions::TFormInstructions() : Form("FormInstructions") {
    SetCaption("Instruction forms");
    SetOuterSize(600, 660);
    SetPlacement(Placement::ScreenCenter);

    // One page per family, in the table's order; the charts come from the table.
    PageControl& pages = AddPageControl("PageControlForms", Bounds{0, 0, 592, 590});
    const Font title = ChartTitleFont();
    const auto families = FormFamilies();
    for (std::size_t i = 0; i < families.size(); ++i) {
        const std::string family(families[i]);
        TabSheet& page = pages.AddPage(PageName(i), family);
        Chart& latency = AddBarChart(page, LatencyChartName(i), Bounds{0, 0, 584, 280}, family + ": latency", title,
                                     {kLatencyFormsFoot});
        AddBarSeries(latency, "SeriesFormsLatency" + std::to_string(i + 1), "Current", kRed, true);
        Chart& throughput = AddBarChart(page, ThroughputChartName(i), Bounds{0, 282, 584, 280},
                                        family + ": throughput", title, {kThroughputFormsFoot});
        AddBarSeries(throughput, "SeriesFormsThroughput" + std::to_string(i + 1), "Current", kRed, true);
    }
    pages.SetActivePageIndex(0);

    AddButton("ButtonFormsMeasure", Bounds{8, 598, 90, 25}, "Measure").SetOnClick([this] { MeasureClick(false); });
    AddButton("ButtonFormsQuick", Bounds{104, 598, 90, 25}, "Quick").SetOnClick([this] { MeasureClick(true); });
    AddLabel("LabelFormsStatus", Bounds{204, 603, 380, 16}, kWaitingText);

    MarkMissing(GatedRows(ThisProcessorFeatures()));
}

void TFormInstructions::SetRunSettings(FormRunSettings settings) {
    settings_ = std::move(settings);
    MarkMissing(GatedRows(settings_->features));
}

void TFormInstructions::MarkMissing(const std::vector<FormResult>& rows) {
    const auto families = FormFamilies();
    for (std::size_t i = 0; i < families.size(); ++i) {
        std::string missing_forms;
        std::string reason;
        bool any_runs = false;
        for (const FormResult& row : rows) {
            if (row.form->family != families[i]) continue;
            if (row.missing.empty()) {
                any_runs = true;
            } else {
                if (reason.empty()) reason = row.missing;
                missing_forms += (missing_forms.empty() ? "" : ", ") + std::string(row.form->mnemonic);
            }
        }
        std::string note;
        if (!any_runs) {
            note = std::string(kFormNotRun) + ": " + reason;
        } else if (!missing_forms.empty()) {
            note = std::string(kFormNotRun) + ": " + missing_forms;
        }
        for (const auto& [chart, foot] : {std::pair{LatencyChartName(i), kLatencyFormsFoot},
                                          std::pair{ThroughputChartName(i), kThroughputFormsFoot}}) {
            std::vector<std::string> lines{foot};
            if (!note.empty()) lines.push_back(note);
            Chart& target = FindChart(chart);
            target.SetFoot(ChartText{lines, target.Foot().alignment, target.Foot().font});
        }
    }
}

void TFormInstructions::Fill(const FormRun& run) {
    const auto families = FormFamilies();
    for (std::size_t i = 0; i < families.size(); ++i) {
        FindChart(LatencyChartName(i)).SeriesAt(0).Clear();
        FindChart(ThroughputChartName(i)).SeriesAt(0).Clear();
    }
    for (const FormResult& row : run.rows) {
        if (!row.ran) continue;
        const std::size_t i = FamilyIndex(row.form->family);
        FindChart(LatencyChartName(i)).SeriesAt(0).Add(row.latency.cycles, FormLabel(*row.form));
        FindChart(ThroughputChartName(i)).SeriesAt(0).Add(row.throughput.cycles, FormLabel(*row.form));
    }
    MarkMissing(run.rows);
    std::size_t ran = 0;
    for (const FormResult& row : run.rows) ran += row.ran ? 1 : 0;
    char text[160];
    std::snprintf(text, sizeof text, "%zu of %zu forms measured in %.1f s (%s, %s).", ran, run.rows.size(),
                  run.seconds, run.passes > 1 ? "median of 3 passes" : "one pass",
                  std::string(CycleSourceName(run.source)).c_str());
    FindLabel("LabelFormsStatus").SetCaption(text);
}

void TFormInstructions::MeasureClick(bool quick) {
    if (Form2 == nullptr) {
        Application::ShowError("The instruction forms cannot be measured: the progress dialog does not exist.");
        return;
    }
    FormRunSettings settings;
    if (settings_) {
        settings = *settings_;
    } else {
        settings.features = ThisProcessorFeatures();
        settings.facts = RunSettings::CurrentClockFacts();
    }
    settings.quick = quick;
    settings.family = {};
    const RunSettings& run_settings = Form1 != nullptr ? Form1->GetRunSettings() : RunSettings{};
    const auto set_priority = run_settings.set_priority;

    Label& figure = Form2->FindLabel("Label4");
    ProgressBar& bar = Form2->FindProgressBar("ProgressBar1");
    std::string failure;
    bool completed = false;
    {
        // As with "start": nothing else happens while the forms are measured,
        // and clicks made meanwhile are dropped when it ends.
        InputBlocker blocker;
        if (WaitCursor != nullptr) WaitCursor->Show();
        try {
            set_priority(PriorityClass::RealTime);
            Form2->Show();
            bar.SetPosition(1);
            RepaintNow();
            Form2->RepaintNow();
            int shown = -1;
            settings.progress = [&](std::size_t done, std::size_t total, std::string_view) {
                const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
                if (percent == shown) return;
                shown = percent;
                figure.SetCaption(std::to_string(percent));
                Form2->RepaintNow();
                bar.SetPosition(percent);
            };
            last_run_ = RunInstructionForms(settings);
            completed = true;
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
        }
        try {
            bar.SetPosition(100);
            Form2->Hide();
            Form2->Close();
        } catch (...) {
        }
        set_priority(PriorityClass::Idle);
        if (WaitCursor != nullptr) WaitCursor->Hide();
    }
    if (completed) {
        Fill(*last_run_);
        RepaintNow();
        return;
    }
    Application::ShowError(failure.empty() ? std::string("The instruction forms stopped on an unknown error.")
                                           : "The instruction forms stopped: " + failure);
}

void ShowInstructionFormsWindow() {
    if (FormInstructions == nullptr) FormInstructions = new TFormInstructions();
    FormInstructions->Show();
}

void ReleaseInstructionFormsWindow() {
    delete FormInstructions;
    FormInstructions = nullptr;
}

}  // namespace quintrel
