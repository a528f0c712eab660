// The desktop program's start-up and finishing steps, shared by main() and
// the start-up benchmark so that both start the same way.
#pragma once

#include <memory>

#include "toolkit/application.h"

namespace quintrel {

// The floating-point environment every measurement assumes, the units'
// start-up steps (only the wait cursor has one), the application object and
// the seven windows, created hidden in the order TForm1 .. TForm7. Without a
// display it says so on stderr in one line, undoes what it did and returns
// nullptr.
std::unique_ptr<Application> StartDesktopProgram();

// The finishing steps: the wait cursor restores the cursor it saved, then the
// windows and the application object go.
void FinishDesktopProgram(std::unique_ptr<Application>& application);

}  // namespace quintrel
