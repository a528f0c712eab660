// The chart window "FPU": one empty chart repeating a latency chart of the
// main window, shown only to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm3 : public Form {
public:
    TForm3();
};

extern TForm3* Form3;

}  // namespace quintrel
