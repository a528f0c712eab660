#include "ui/unit2.h"

#include "toolkit/controls.h"

namespace quintrel {

TForm2* Form2 = nullptr;

TForm2::TForm2() : Form("Form2") {
    SetCaption("Calculating");
    SetOuterSize(301, 91);
    SetFrameButtons(FrameButtons::None);
    // The run shows its progress here until it ends; the user cannot close it.
    SetClosable(false);
    SetPlacement(Placement::ScreenCenter);

    AddLabel("Label1", Bounds{40, 0, 207, 16}, "Please wait, while calculating.")
        .SetFont(Font{"MS Sans Serif", 10, true, false, kBlue});
    AddLabel("Label2", Bounds{80, 16, 120, 13}, "It can take from 1-10 min.")
        .SetFont(Font{"MS Sans Serif", 8, false, false, kBlue});
    AddLabel("Label3", Bounds{16, 40, 41, 13}, "Progress").SetFont(Font{"MS Sans Serif", 8, false, false, kRed});

    ProgressBar& bar = AddProgressBar("ProgressBar1", Bounds{64, 40, 150, 16});
    bar.SetRange(0, 100);
    bar.SetSmooth(true);
    bar.SetStep(1);
    bar.SetPosition(0);

    AddLabel("Label4", Bounds{216, 40, 6, 13}, "0");
    AddLabel("Label5", Bounds{232, 40, 8, 13}, "%").SetFont(Font{"MS Sans Serif", 8, false, false, kRed});
}

}  // namespace quintrel
