#include "ui/unit3.h"

#include "ui/chart_design.h"
#include "ui/chart_filling.h"

namespace quintrel {

TForm3* Form3 = nullptr;

TForm3::TForm3() : Form("Form3") {
    SetCaption("FPU");
    SetOuterSize(570, 285);
    SetFrameButtons(FrameButtons::None);
    SetPlacement(Placement::ScreenCenter);

    Chart& chart = AddBarChart(*this, "Chart2", Bounds{0, -4, 561, 257}, "FPU", ChartTitleFont(),
                               {kLatencyFoot, kNoRunYetFoot});
    AddBarSeries(chart, "Series4", "Current", kRed, true);
    AddBarSeries(chart, "Series5", "P4 (512 kb cache)", kSkyBlue, false);
    AddBarSeries(chart, "Series6", "Athlon XP (pm)", kLightYellow, false);
}

}  // namespace quintrel
