// The result rows of a run, appended to the charts of a window.
#pragma once

#include <span>

#include "run/result_tables.h"

namespace quintrel {

class Form;

// Appends the rows to the series of that name on `charts` (the main window),
// each as a point with its value, its label and the series colour. Nothing is
// cleared first: every call adds one further set. A series the window lacks
// throws ComponentNotFound before any row is appended.
void AppendRows(const Form& charts, std::span<const ChartRow> rows);

}  // namespace quintrel
