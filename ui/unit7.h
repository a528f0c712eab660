// The chart window "SSE2 128-bit Integer": one chart repeating a latency chart of the
// main window, filled with the same rows after every run (ui/chart_filling.h),
// shown to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm7 : public Form {
public:
    TForm7();
};

extern TForm7* Form7;

}  // namespace quintrel
