// The processor information page ("cpuid") of the main window as its
// components show it: the page model's state copied into the value panels and
// labels of the same names.
#pragma once

#include "cpuinfo/processor_page.h"
#include "graphics/types.h"

namespace quintrel {

class Form;
class Label;

// Where the version line (Label192) stands in its group by design.
inline constexpr int kVersionLineLeft = 48;

// The font colour a label of the page is drawn in.
Color LabelColourValue(LabelColour colour);

// Writes every value panel's caption and enabled state, and every label's
// caption, font colour and enabled state, from `page` into the components of
// `form` with the same names. ComponentNotFound when the window lacks one.
// A version line too long for its place moves left (see KeepInsideGroup).
void ShowProcessorPage(const ProcessorPage& page, Form& form);

// Places a label that sizes itself to its text at `design_left`, or further
// left, down to the group's bevel, when its text would run past the right
// edge of its group.
void KeepInsideGroup(Label& label, int design_left);

}  // namespace quintrel
