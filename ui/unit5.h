// The chart window "SSE-singlepercision": one chart repeating a latency chart of the
// main window, filled with the same rows after every run (ui/chart_filling.h),
// shown to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm5 : public Form {
public:
    TForm5();
};

extern TForm5* Form5;

}  // namespace quintrel
