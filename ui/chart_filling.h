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

// The foot line of the chart windows' charts until the first run.
inline constexpr const char* kNoRunYetFoot = "no run has been made yet: \"start\" in the main window makes one";

// The component of the main window's bottom row that says why a run's
// figures may be too high.
inline constexpr const char* kRunWarningLabel = "Label200";

// After a run: every latency chart whose kernels did not run, and every
// throughput chart of a family the processor lacks, says so in its foot
// (below its own foot line); the others show their own foot alone.
void MarkChartsNotRun(const Form& charts, const KernelFiguresTable& figures, const FamilyFlags& flags);

// The chart windows (Form3 to Form7) each repeat one latency chart of the
// main window under the same chart and series components. Appends to
// `window` the rows of the latency charts it has, as AppendRows does, and
// says in each such chart's foot whether its kernels ran, as
// MarkChartsNotRun does.
void FillChartWindow(const Form& window, std::span<const ChartRow> rows, const KernelFiguresTable& figures);

}  // namespace quintrel
