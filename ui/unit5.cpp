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

    AddCatalogueChart(*this, "sse_latency", Bounds{0, 0, 561, 257}, ChartTitleFont(), {kLatencyFoot, kNoRunYetFoot});
}

}  // namespace quintrel
