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

    AddCatalogueChart(*this, "fpu_latency", Bounds{0, -4, 561, 257}, ChartTitleFont(), {kLatencyFoot, kNoRunYetFoot});
}

}  // namespace quintrel
