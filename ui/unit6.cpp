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

    AddCatalogueChart(*this, "sse2_64_integer_latency", Bounds{0, 0, 561, 273}, Chart::DefaultTitleFont(), {kLatencyFoot, kNoRunYetFoot});
}

}  // namespace quintrel
