#include "ui/unit4.h"

#include "ui/chart_design.h"
#include "ui/chart_filling.h"

namespace quintrel {

TForm4* Form4 = nullptr;

TForm4::TForm4() : Form("Form4") {
    SetCaption("3DNOW");
    SetOuterSize(570, 279);
    SetFrameButtons(FrameButtons::Standard);
    SetPlacement(Placement::ScreenCenter);

    Chart& chart = AddBarChart(*this, "Chart4", Bounds{0, -5, 561, 250}, "3DNOW-Single-precision fpu", ChartTitleFont(),
                               {kLatencyFoot, kNoRunYetFoot});
    AddBarSeries(chart, "Series9", "Current", kRed, true);
    AddBarSeries(chart, "Series10", "Athlon XP (pm)", kYellow, false);
}

}  // namespace quintrel
