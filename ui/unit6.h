// The chart window "SSE2 64-bit integer": one chart repeating a latency chart of the
// main window, filled with the same rows after every run (ui/chart_filling.h),
// shown to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm6 : public Form {
public:
    TForm6();
};

extern TForm6* Form6;

}  // namespace quintrel
