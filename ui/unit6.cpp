#include "ui/unit6.h"

#include "ui/chart_design.h"
#include "ui/chart_filling.h"

namespace quintrel {

TForm6* Form6 = nullptr;

TForm6::TForm6() : Form("Form6") {
    SetCaption("SSE2 64-bit integer");
    SetOuterSize(569, 301);
    SetFrameButtons(FrameButtons::Standard);
    SetPlacement(Placement::ScreenCenter);

    Chart& chart = AddBarChart(*this, "Chart6", Bounds{0, 0, 561, 273}, "SSE2 64-bit Integer", Chart::DefaultTitleFont(),
                               {kLatencyFoot, kNoRunYetFoot});
    AddBarSeries(chart, "Series13", "Current", kRed, true);
    AddBarSeries(chart, "Series14", "P4 (512 Kb cache)", kSkyBlue, false);
}

}  // namespace quintrel
