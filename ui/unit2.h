// The progress dialog "Calculating" shown while a benchmark run works.
#pragma once

#include "toolkit/form.h"

namespace quintrel {

class TForm2 : public Form {
public:
    TForm2();
};

extern TForm2* Form2;

}  // namespace quintrel
