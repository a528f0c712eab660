// The chart window "SSE2 128-bit Integer": one empty chart repeating a latency chart of the
// main window, shown only to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm7 : public Form {
public:
    TForm7();
};

extern TForm7* Form7;

}  // namespace quintrel
