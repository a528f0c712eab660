// The program's seven windows, kept in Form1 .. Form7 from start-up to exit.
#pragma once

#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"
#include "ui/unit4.h"
#include "ui/unit5.h"
#include "ui/unit6.h"
#include "ui/unit7.h"

namespace quintrel {

// Creates the windows hidden, in the order TForm1 .. TForm7, each into its
// global. Needs the Application.
void CreateForms();
// Releases them in the reverse order and clears the globals.
void ReleaseForms();

}  // namespace quintrel
