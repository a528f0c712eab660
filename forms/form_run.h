// Measuring the instruction forms: per form the latency (cycles from one
// copy's result to the next copy's) and the throughput (cycles per
// instruction with independent destinations), and for the benchmark's own
// kernels the figure of the kernel's loop beside them, with what that loop
// measured on this processor.
//
// Every loop is measured by the benchmark's CycleMeter, as a kernel whose
// iteration is one instruction. A full run measures every loop in three
// passes over the table (so that a disturbance hits a loop once, not three
// times) and gives the median with the smallest and largest figure; a quick
// run makes one pass.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/features.h"
#include "forms/form_table.h"
#include "measure/cycle_meter.h"
#include "measure/kernel_figures.h"

namespace quintrel {

// The text every form gets whose feature or register state is missing.
inline constexpr std::string_view kFormNotRun = "not run on this processor";

// Why `form` may not run here ("it has no AVX512_FP16", "the operating
// system has not enabled the ZMM registers"), or empty when it may.
std::string MissingForForm(const InstructionForm& form, const ProcessorFeatures& features);

// Cycles per instruction: the median of the passes and their range.
struct FormFigure {
    double cycles = 0;
    double min = 0;
    double max = 0;
};

// What the benchmark kernel's loop measured: "latency" where it took at
// least (nearly) the form's latency, which no chain can beat; "throughput"
// where it was faster, its iterations overlapping; "either" where the
// form's latency and throughput are too close to tell.
std::string_view KernelLoopMeasured(double kernel_cycles, double latency, double throughput);

struct FormResult {
    const InstructionForm* form = nullptr;
    bool ran = false;
    std::string missing;        // why it did not run (MissingForForm), empty when it ran
    FormFigure chain;           // the latency loop per copy, closer included
    double closer_cycles = 0;   // what was taken off for the closer
    FormFigure latency;
    FormFigure throughput;
    std::optional<FormFigure> kernel_loop;  // the benchmark kernel's loop, cycles per iteration
    std::string_view kernel_measured;       // KernelLoopMeasured, empty without a kernel
};

struct FormRunSettings {
    bool quick = false;
    std::string_view family;  // a family of FormFamilies(), or empty for all
    ProcessorFeatures features;
    ClockFacts facts;
    bool use_cycle_counter = true;
    // After each measured loop: loops done, loops in all, the form's id.
    std::function<void(std::size_t done, std::size_t total, std::string_view id)> progress;
};

struct FormRun {
    std::vector<FormResult> rows;  // table order, only the family asked for
    CycleSource source = CycleSource::CoreClock;
    double core_mhz = 0;
    double tsc_mhz = 0;
    bool busy = false;
    int passes = 0;
    double seconds = 0;  // wall time of the whole run
};

// Runs every form of the family (or all) that may run here. A form whose
// chain closes through other forms' loops gets those measured as well.
FormRun RunInstructionForms(const FormRunSettings& settings);

}  // namespace quintrel
