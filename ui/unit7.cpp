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

    AddCatalogueChart(*this, "sse2_128_integer_latency", Bounds{0, -5, 561, 250}, Chart::DefaultTitleFont(), {kLatencyFoot, kNoRunYetFoot});
}

}  // namespace quintrel
