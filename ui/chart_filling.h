// The result rows of a run, appended to the charts of a window.
#pragma once

#include <span>
#include <string>

#include "run/result_tables.h"

namespace quintrel {

class Form;

// Appends the rows to the series of that name on `charts` (the main window),
// each as a point with its value, its label and the series colour. Nothing is
// cleared first: every call adds one further set. A series the window lacks
// throws ComponentNotFound before any row is appended.
void AppendRows(const Form& charts, std::span<const ChartRow> rows);

// The foot line a chart gets when the family it shows did not run.
inline constexpr const char* kNotRunFoot = "not run on this processor";

// The component of the main window's bottom row that says why a run's
// figures may be too high.
inline constexpr const char* kRunWarningLabel = "Label200";

// After a run: every latency chart whose kernels did not run, and every
// throughput chart of a family the processor lacks, says so in its foot
// (below its own foot line); the others show their own foot alone.
void MarkChartsNotRun(const Form& charts, const KernelFiguresTable& figures, const FamilyFlags& flags);

}  // namespace quintrel
