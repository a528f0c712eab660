#include "ui/unit7.h"

#include "ui/chart_design.h"
#include "ui/chart_filling.h"

namespace quintrel {

TForm7* Form7 = nullptr;

TForm7::TForm7() : Form("Form7") {
    SetCaption("SSE2 128-bit Integer");
    SetOuterSize(570, 273);
    SetFrameButtons(FrameButtons::Standard);
    SetPlacement(Placement::Designed, 343, 336);

    Chart& chart = AddBarChart(*this, "Chart5", Bounds{0, -5, 561, 250}, "SSE2 128-bit Integer", Chart::DefaultTitleFont(),
                               {kLatencyFoot, kNoRunYetFoot});
    AddBarSeries(chart, "Series11", "Current", kRed, true);
    AddBarSeries(chart, "Series12", "P4 (512 Kb cache)", kSkyBlue, false);
}

}  // namespace quintrel
