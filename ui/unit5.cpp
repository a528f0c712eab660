#include "ui/unit5.h"

#include "ui/chart_design.h"
#include "ui/chart_filling.h"

namespace quintrel {

TForm5* Form5 = nullptr;

TForm5::TForm5() : Form("Form5") {
    SetCaption("SSE-singlepercision");
    SetOuterSize(569, 301);
    SetFrameButtons(FrameButtons::Standard);
    SetPlacement(Placement::ScreenCenter);

    Chart& chart = AddBarChart(*this, "Chart3", Bounds{0, 0, 561, 257}, "SSE 64-bit Single-precision fpu", ChartTitleFont(),
                               {kLatencyFoot, kNoRunYetFoot});
    AddBarSeries(chart, "Series7", "Current", kRed, true);
    AddBarSeries(chart, "Series8", "P4 (512 Kb cache)", kSkyBlue, false);
}

}  // namespace quintrel
