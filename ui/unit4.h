// The chart window "3DNOW": one chart repeating a latency chart of the
// main window, filled with the same rows after every run (ui/chart_filling.h),
// shown to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm4 : public Form {
public:
    TForm4();
};

extern TForm4* Form4;

}  // namespace quintrel
