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

    AddCatalogueChart(*this, "3dnow_latency", Bounds{0, -5, 561, 250}, ChartTitleFont(), {kLatencyFoot, kNoRunYetFoot});
}

}  // namespace quintrel
