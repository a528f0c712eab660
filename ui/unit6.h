// The chart window "SSE2 64-bit integer": one empty chart repeating a latency chart of the
// main window, shown only to be photographed for the report.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm6 : public Form {
public:
    TForm6();
};

extern TForm6* Form6;

}  // namespace quintrel
