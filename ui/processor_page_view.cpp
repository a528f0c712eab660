#include "ui/processor_page_view.h"

#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "ui/unit1.h"

namespace quintrel {

Color LabelColourValue(LabelColour colour) {
    switch (colour) {
        case LabelColour::WindowText: return kWindowText;
        case LabelColour::Green: return kGreen;
        case LabelColour::Red: return kRed;
    }
    return kWindowText;
}

void KeepInsideGroup(Label& label, int design_left) {
    constexpr int kBevel = 2;
    const Control* group = label.Parent();
    const int room = group != nullptr ? group->Width() - kBevel - label.Width() : design_left;
    const int left = std::max(kBevel, std::min(design_left, room));
    if (left != label.Left()) {
        label.SetBounds(Bounds{left, label.Top(), label.Width(), label.Height()});
    }
}

void ShowProcessorPage(const ProcessorPage& page, Form& form) {
    for (const auto& [name, state] : page.Panels()) {
        Panel& panel = form.FindPanel(name);
        panel.SetCaption(state.caption);
        panel.SetEnabled(state.enabled);
        panel.SetHint(state.hint);
    }
    for (const auto& [name, state] : page.Labels()) {
        Label& label = form.FindLabel(name);
        label.SetCaption(state.caption);
        label.SetFontColor(LabelColourValue(state.colour));
        label.SetEnabled(state.enabled);
    }
    // The version line of a Linux system is longer than the design allowed for.
    KeepInsideGroup(form.FindLabel("Label192"), kVersionLineLeft);
}

// Every activation reads the processor and measures the clock again (about
// one second, two on an AMD family-5 processor) and refills the whole page.
// The page model carries what a step leaves untouched from one activation to
// the next, as the components do.
void TForm1::FormActivate() {
    if (page_sources_) {
        quintrel::FormActivate(cpuid_page_, *page_sources_);
    } else {
        quintrel::FormActivate(cpuid_page_,
                               PageSources::ThisMachine(GameInfo1.OSPlatform(), GameInfo1.System().Registry()));
    }
    ShowProcessorPage(cpuid_page_, *this);
}

}  // namespace quintrel
