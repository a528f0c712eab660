// The chart window "FPU": one chart repeating a latency chart of the
// main window, filled with the same rows after every run (ui/chart_filling.h),
// shown to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm3 : public Form {
public:
    TForm3();
};

extern TForm3* Form3;

}  // namespace quintrel
