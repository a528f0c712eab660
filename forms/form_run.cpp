#include "forms/form_run.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "forms/loop_generator.h"
#include "platform/affinity.h"
#include "platform/clock.h"

namespace quintrel {
namespace {

constexpr int kFullPasses = 3;
// Latency and throughput closer than this (relative) cannot tell which one a
// loop measured.
constexpr double kAlike = 0.2;
// A kernel's loop at or above this share of the form's latency measured the
// latency (the share leaves room for the noise of both figures).
constexpr double kLatencyReached = 0.85;

FormFigure FigureOf(std::vector<double> values) {
    FormFigure figure;
    if (values.empty()) return figure;
    figure.cycles = Median(values);
    figure.min = *std::min_element(values.begin(), values.end());
    figure.max = *std::max_element(values.begin(), values.end());
    return figure;
}

FormFigure Minus(FormFigure figure, double amount) {
    figure.cycles = std::max(0.0, figure.cycles - amount);
    figure.min = std::max(0.0, figure.min - amount);
    figure.max = std::max(0.0, figure.max - amount);
    return figure;
}

FormFigure Scaled(FormFigure figure, double factor) {
    figure.cycles *= factor;
    figure.min *= factor;
    figure.max *= factor;
    return figure;
}

// The rows whose latency a closer takes off.
std::vector<std::string_view> CloserRows(Closer closer) {
    switch (closer) {
        case Closer::MovdFromEax:
        case Closer::MovdFromEcx: return {"movd-xmm-r32"};
        case Closer::SbbThenMovdFromEax: return {"sbb-r32", "movd-xmm-r32"};
        default: return {};
    }
}

struct Loops {
    std::unique_ptr<CompiledLoop> latency;
    std::unique_ptr<CompiledLoop> throughput;
};

KernelEntry EntryFor(const InstructionForm& form, KernelFunction function) {
    // The meter clears the x87 exception flags before an FPU kernel; the
    // id is only a label here (no slot is written).
    return KernelEntry{KernelId::ThreeDNowDiv24,
                       form.registers == RegisterKind::X87 ? KernelFamily::Fpu : KernelFamily::Sse, form.id,
                       form.mnemonic, function};
}

// No loop runs in no time: a figure of 0 (the meter's N and 2N calls
// disagreed, another process took the processor) is measured again.
constexpr int kTries = 3;

double MeasureCycles(CycleMeter& meter, const KernelEntry& entry) {
    double cycles = 0;
    for (int attempt = 0; attempt < kTries && cycles <= 0; ++attempt) cycles = meter.Measure(entry).cycles;
    return cycles;
}

}  // namespace

std::string MissingForForm(const InstructionForm& form, const ProcessorFeatures& features) {
    const FeatureSet missing = features.features.Missing(form.needs);
    if (!missing.Empty()) {
        std::string names;
        for (int i = 0; i < static_cast<int>(Feature::Count); ++i) {
            const auto feature = static_cast<Feature>(i);
            if (missing.Has(feature)) {
                if (!names.empty()) names += ", ";
                names += FeatureName(feature);
            }
        }
        return "it has no " + names;
    }
    if (!features.StateEnabled(form.state)) {
        return form.state == OsState::Avx512
                   ? "the operating system has not enabled the opmask and ZMM registers (XCR0)"
                   : "the operating system has not enabled the YMM registers (XCR0)";
    }
    return {};
}

std::string_view KernelLoopMeasured(double kernel_cycles, double latency, double throughput) {
    if (latency <= 0 || throughput <= 0 || kernel_cycles <= 0) return "either";
    if (std::abs(latency - throughput) <= kAlike * std::max(latency, throughput)) return "either";
    // A loop whose iterations wait for each other takes at least the
    // instruction's latency; one that is faster overlapped its iterations.
    return kernel_cycles >= kLatencyReached * latency ? "latency" : "throughput";
}

FormRun RunInstructionForms(const FormRunSettings& settings) {
    const std::int64_t start = QueryPerformanceCounter();
    FormRun run;
    run.passes = settings.quick ? 1 : kFullPasses;

    const auto forms = InstructionForms();
    std::vector<bool> shown(forms.size(), false);
    std::vector<bool> measured(forms.size(), false);
    std::vector<std::string> missing(forms.size());
    const auto index_of = [&](std::string_view id) {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (forms[i].id == id) return i;
        }
        return forms.size();
    };
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (!settings.family.empty() && forms[i].family != settings.family) continue;
        shown[i] = true;
        missing[i] = MissingForForm(forms[i], settings.features);
        if (!missing[i].empty()) continue;
        measured[i] = true;
        for (std::string_view helper : CloserRows(forms[i].closer)) {
            const std::size_t h = index_of(helper);
            if (h < forms.size() && MissingForForm(forms[h], settings.features).empty()) measured[h] = true;
        }
    }

    // The loops are made before anything is measured.
    std::vector<Loops> loops(forms.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (!measured[i]) continue;
        loops[i].latency = std::make_unique<CompiledLoop>(GenerateLoop(forms[i], LoopKind::Latency));
        loops[i].throughput = std::make_unique<CompiledLoop>(GenerateLoop(forms[i], LoopKind::Throughput));
        total += forms[i].kernel ? 3 : 2;
    }
    total *= static_cast<std::size_t>(run.passes);

    // The thread stays on one logical processor while it measures: another
    // processor has another counter and, on hybrid processors, another kind
    // of core.
    const ThreadPin pin = ThreadPin::ToCurrentProcessor();
    CycleMeter::Settings meter_settings;
    meter_settings.facts = settings.facts;
    meter_settings.quick = true;
    meter_settings.use_cycle_counter = settings.use_cycle_counter;
    CycleMeter meter(std::move(meter_settings));
    run.source = meter.Source();
    meter.WarmUp();

    std::vector<std::vector<double>> chain(forms.size()), throughput(forms.size()), kernel(forms.size());
    std::size_t done = 0;
    const auto step = [&](std::string_view id) {
        ++done;
        if (settings.progress) settings.progress(done, total, id);
    };
    for (int pass = 0; pass < run.passes; ++pass) {
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (!measured[i]) continue;
            const InstructionForm& form = forms[i];
            chain[i].push_back(MeasureCycles(meter, EntryFor(form, loops[i].latency->Function())));
            step(form.id);
            throughput[i].push_back(MeasureCycles(meter, EntryFor(form, loops[i].throughput->Function())));
            step(form.id);
            if (form.kernel) {
                const KernelEntry* entry = FindKernel(*form.kernel);
                kernel[i].push_back(entry != nullptr && entry->run != nullptr ? MeasureCycles(meter, *entry) : 0.0);
                step(form.id);
            }
        }
    }
    run.core_mhz = meter.CoreMhz();
    run.tsc_mhz = meter.TscMhz();
    run.busy = meter.Busy();

    // Latencies without their closers: first the rows that close others.
    std::vector<FormFigure> latency(forms.size());
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (!measured[i]) continue;
        latency[i] = FigureOf(chain[i]);
        if (forms[i].closer == Closer::MovdToGpr) latency[i] = Scaled(latency[i], 0.5);
    }
    for (std::size_t i = 0; i < forms.size(); ++i) {
        if (!shown[i]) continue;
        FormResult result;
        result.form = &forms[i];
        result.missing = missing[i];
        if (measured[i]) {
            result.ran = true;
            result.chain = FigureOf(chain[i]);
            result.latency = latency[i];
            for (std::string_view helper : CloserRows(forms[i].closer)) {
                const std::size_t h = index_of(helper);
                if (h < forms.size() && measured[h]) result.closer_cycles += latency[h].cycles;
            }
            if (result.closer_cycles > 0) result.latency = Minus(result.chain, result.closer_cycles);
            result.throughput = FigureOf(throughput[i]);
            if (forms[i].kernel) {
                result.kernel_loop = FigureOf(kernel[i]);
                result.kernel_measured = KernelLoopMeasured(result.kernel_loop->cycles, result.latency.cycles,
                                                            result.throughput.cycles);
            }
        }
        run.rows.push_back(std::move(result));
    }
    run.seconds = static_cast<double>(QueryPerformanceCounter() - start) / 1e9;
    return run;
}

}  // namespace quintrel
