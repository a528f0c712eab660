#include "cli/instructions_output.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/text.h"
#include "cpuinfo/processor_page.h"
#include "platform/atomic_file.h"
#include "run/run_file.h"
#include "run/run_record.h"
#include "forms/features.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"

namespace quintrel {
namespace {

using json = nlohmann::ordered_json;

std::string FormName(const InstructionForm& form) {
    return form.operands.empty() ? std::string(form.mnemonic)
                                 : std::string(form.mnemonic) + " " + std::string(form.operands);
}

std::string Range(const FormFigure& figure) { return Fixed(figure.min, 2) + "-" + Fixed(figure.max, 2); }

json FigureJson(const FormFigure& figure) {
    return json{{"cycles", figure.cycles}, {"min", figure.min}, {"max", figure.max}};
}

// The forms stopped by a signal.
struct FormsInterrupted {
    int signal;
};

}  // namespace

std::string InstructionsText(const FormRun& run) {
    std::string text = "Instruction forms: core " + Fixed(run.core_mhz, 1) + " MHz; counter " +
                       Fixed(run.tsc_mhz, 1) + " MHz; cycles: " + std::string(CycleSourceName(run.source)) + "\n";
    text += run.passes > 1 ? "Each figure is the median of " + std::to_string(run.passes) +
                                 " passes; Spread: the smallest and largest.\n"
                           : "One pass (--quick); Spread: the one figure.\n";
    text += "Latency: cycles from one instruction's result to the next one's, in a chain through the destination.\n"
            "Throughput: cycles per instruction with independent destinations.\n"
            "Kernel loop: cycles per iteration of the benchmark's kernel of the instruction, and what it measured here.\n";
    if (run.busy) {
        text += "Warning: The machine was busy during the run: the figures may be too high.\n";
    }
    std::string_view family;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> notes;
    bool family_ran = false;
    std::string family_missing;
    const auto flush = [&] {
        if (family.empty()) return;
        text += "\n" + std::string(family);
        if (!family_ran) text += "  (" + std::string(kFormNotRun) + ": " + family_missing + ")";
        text += "\n" + TextTable(cells);
        // A family that did not run at all says why in its title.
        if (family_ran) {
            for (const std::string& note : notes) text += "  " + note + "\n";
        }
        cells.clear();
        notes.clear();
    };
    for (const FormResult& row : run.rows) {
        const InstructionForm& form = *row.form;
        if (form.family != family) {
            flush();
            family = form.family;
            family_ran = false;
            family_missing.clear();
            cells.push_back({"", "Latency", "Spread", "Throughput", "Spread", "Kernel loop", "Measured"});
        }
        if (row.ran) {
            family_ran = true;
            std::vector<std::string> line = {FormName(form),          Fixed(row.latency.cycles, 2),
                                             Range(row.latency),      Fixed(row.throughput.cycles, 2),
                                             Range(row.throughput),   "",
                                             ""};
            if (row.kernel_loop) {
                line[5] = Fixed(row.kernel_loop->cycles, 2);
                line[6] = std::string(row.kernel_measured);
            }
            cells.push_back(line);
            if (form.closer != Closer::None) {
                notes.push_back(FormName(form) + ": chain " + Fixed(row.chain.cycles, 2) + " cycles closed by " +
                                std::string(CloserText(form.closer)) +
                                (form.closer == Closer::MovdToGpr
                                     ? "; half of it counted"
                                     : "; " + Fixed(row.closer_cycles, 2) + " taken off"));
            }
        } else {
            if (family_missing.empty()) family_missing = row.missing;
            cells.push_back({FormName(form), "-", "-", "-", "-", "", ""});
            notes.push_back(FormName(form) + ": " + std::string(kFormNotRun) + ": " + row.missing);
        }
    }
    flush();
    std::size_t ran = 0;
    for (const FormResult& row : run.rows) ran += row.ran ? 1 : 0;
    text += "\n" + std::to_string(ran) + " of " + std::to_string(run.rows.size()) + " forms measured in " +
            Fixed(run.seconds, 1) + " s.\n";
    return text;
}

json InstructionsJson(const FormRun& run) {
    json families = json::array();
    std::string_view family;
    for (const FormResult& row : run.rows) {
        const InstructionForm& form = *row.form;
        if (form.family != family) {
            family = form.family;
            families.push_back(json{{"family", std::string(family)}, {"ran", false}, {"rows", json::array()}});
        }
        json features = json::array();
        for (int i = 0; i < static_cast<int>(Feature::Count); ++i) {
            if (form.needs.Has(static_cast<Feature>(i))) {
                features.push_back(std::string(FeatureName(static_cast<Feature>(i))));
            }
        }
        json entry{{"id", std::string(form.id)},
                   {"mnemonic", std::string(form.mnemonic)},
                   {"operands", std::string(form.operands)},
                   {"features", features},
                   {"os_state", std::string(OsStateName(form.state))},
                   {"ran", row.ran},
                   {"not_run", row.ran ? json(nullptr) : json(std::string(kFormNotRun) + ": " + row.missing)},
                   {"latency", row.ran ? FigureJson(row.latency) : json(nullptr)},
                   {"throughput", row.ran ? FigureJson(row.throughput) : json(nullptr)},
                   {"chain", row.ran ? FigureJson(row.chain) : json(nullptr)},
                   {"closer", form.closer == Closer::None ? json(nullptr) : json(std::string(CloserText(form.closer)))},
                   {"closer_cycles", row.closer_cycles},
                   {"kernel", form.kernel ? json(std::string(FindKernel(*form.kernel)->name)) : json(nullptr)},
                   {"kernel_loop", row.kernel_loop ? FigureJson(*row.kernel_loop) : json(nullptr)},
                   {"kernel_measured", row.kernel_loop ? json(std::string(row.kernel_measured)) : json(nullptr)},
                   {"note", std::string(form.note)}};
        if (row.ran) families.back()["ran"] = true;
        families.back()["rows"].push_back(entry);
    }
    return json{{"passes", run.passes},
                {"cycle_source", std::string(CycleSourceName(run.source))},
                {"core_mhz", run.core_mhz},
                {"tsc_mhz", run.tsc_mhz},
                {"busy", run.busy},
                {"seconds", run.seconds},
                {"families", families}};
}

namespace {

// The forms of the runs in order of first appearance, grouped by family in
// the order the families first appear.
std::vector<std::pair<std::string, std::vector<const FormRecord*>>> FormsByFamily(
    const std::vector<CompareColumn>& columns) {
    std::vector<std::pair<std::string, std::vector<const FormRecord*>>> families;
    std::vector<std::string> seen;
    for (const CompareColumn& column : columns) {
        for (const FormRecord& form : column.run.forms) {
            if (std::find(seen.begin(), seen.end(), form.form) != seen.end()) continue;
            seen.push_back(form.form);
            auto it = std::find_if(families.begin(), families.end(),
                                   [&](const auto& family) { return family.first == form.family; });
            if (it == families.end()) it = families.insert(families.end(), {form.family, {}});
            it->second.push_back(&form);
        }
    }
    return families;
}

const FormRecord* FindFormRecord(const RunRecord& run, const std::string& id) {
    for (const FormRecord& form : run.forms) {
        if (form.form == id) return &form;
    }
    return nullptr;
}

}  // namespace

std::string FormsCompareText(const std::vector<CompareColumn>& columns) {
    const auto families = FormsByFamily(columns);
    if (families.empty()) return {};
    std::string text = "\nInstruction forms: latency and throughput in core cycles (Lat [n], Thr [n] for run n)\n";
    for (const auto& [family, forms] : families) {
        std::vector<std::vector<std::string>> cells;
        std::vector<std::string> head{""};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            head.push_back("Lat [" + std::to_string(c + 1) + "]");
            head.push_back("Thr [" + std::to_string(c + 1) + "]");
        }
        cells.push_back(head);
        for (const FormRecord* form : forms) {
            std::vector<std::string> line{DisplayText(form->mnemonic + (form->operands.empty() ? "" : " " + form->operands))};
            for (const CompareColumn& column : columns) {
                const FormRecord* own = FindFormRecord(column.run, form->form);
                if (own == nullptr) {
                    line.insert(line.end(), {"missing", ""});
                } else if (!own->ran || !own->latency || !own->throughput) {
                    line.insert(line.end(), {"not run", ""});
                } else {
                    line.insert(line.end(), {Fixed(*own->latency, 2), Fixed(*own->throughput, 2)});
                }
            }
            cells.push_back(line);
        }
        text += "\n" + DisplayText(family) + "\n" + TextTable(cells);
    }
    return text;
}

json FormsCompareJson(const std::vector<CompareColumn>& columns) {
    json out = json::array();
    for (const auto& [family, forms] : FormsByFamily(columns)) {
        json rows = json::array();
        for (const FormRecord* form : forms) {
            json cells = json::array();
            for (const CompareColumn& column : columns) {
                const FormRecord* own = FindFormRecord(column.run, form->form);
                const bool measured = own != nullptr && own->ran && own->latency && own->throughput;
                cells.push_back(json{{"status", own == nullptr ? "missing" : measured ? "measured" : "not run"},
                                     {"latency", measured ? json(*own->latency) : json(nullptr)},
                                     {"throughput", measured ? json(*own->throughput) : json(nullptr)}});
            }
            rows.push_back(json{{"form", JsonText(form->form)},
                                {"mnemonic", JsonText(form->mnemonic)},
                                {"operands", JsonText(form->operands)},
                                {"cells", cells}});
        }
        out.push_back(json{{"family", JsonText(family)}, {"rows", rows}});
    }
    return out;
}

RunRecord RecordOfForms(const FormRun& run, const std::string& date) {
    RunRecord record;
    record.program = "quintrel-cli";
    record.program_version = CliVersion();
    record.date = date;
    record.processor = ProcessorOf(Identify(CurrentCpuidSource()));
    if (run.core_mhz > 0) record.clock.core_mhz = run.core_mhz;
    if (run.tsc_mhz > 0) record.clock.tsc_mhz = run.tsc_mhz;
    record.clock.cycle_source = std::string(CycleSourceName(run.source));
    record.runs = run.passes;
    record.busy = run.busy;
    for (const FormResult& row : run.rows) {
        FormRecord form;
        form.form = std::string(row.form->id);
        form.family = std::string(row.form->family);
        form.mnemonic = std::string(row.form->mnemonic);
        form.operands = std::string(row.form->operands);
        form.ran = row.ran;
        if (row.ran) {
            form.latency = row.latency.cycles;
            form.latency_min = row.latency.min;
            form.latency_max = row.latency.max;
            form.throughput = row.throughput.cycles;
            form.throughput_min = row.throughput.min;
            form.throughput_max = row.throughput.max;
        }
        record.forms.push_back(std::move(form));
    }
    return record;
}

int RunInstructionsCommand(const CliOptions& options, std::ostream& out, std::ostream& err,
                           const CliEnvironment& environment) {
    const bool terminal = environment.error_is_terminal ? environment.error_is_terminal()
                                                        : IsTerminal(StandardStream::Error);
    std::optional<InterruptWatch> watch;
    std::function<int()> interruption = environment.interruption;
    if (!interruption) {
        watch.emplace();
        interruption = [&watch] { return watch->Signal(); };
    }

    FormRunSettings settings;
    settings.quick = options.quick;
    settings.family = MatchFormFamily(options.family);
    settings.features = ThisProcessorFeatures();
    settings.facts = environment.run.clock_facts();
    settings.use_cycle_counter = environment.run.use_cycle_counter;
    std::size_t last_percent = 101;
    settings.progress = [&](std::size_t done, std::size_t total, std::string_view id) {
        if (const int signal = interruption(); signal != 0) throw FormsInterrupted{signal};
        if (terminal) {
            err << "\r\033[Kinstruction forms: " << done << "/" << total << " " << id << std::flush;
        } else if (const std::size_t percent = done * 10 / total * 10; percent != last_percent) {
            last_percent = percent;
            err << "instruction forms: " << percent << " % (" << done << "/" << total << " loops)\n";
        }
    };

    const auto set_priority = environment.run.set_priority;
    FormRun run;
    try {
        set_priority(PriorityClass::RealTime);
        run = RunInstructionForms(settings);
    } catch (const FormsInterrupted& stop) {
        set_priority(PriorityClass::Normal);
        if (terminal) err << "\n";
        err << "quintrel-cli: interrupted: the instruction forms stopped without results\n";
        return kExitSignalBase + stop.signal;
    } catch (...) {
        set_priority(PriorityClass::Normal);
        if (terminal) err << "\n";
        throw;
    }
    set_priority(PriorityClass::Normal);
    if (terminal) err << "\r\033[K" << std::flush;

    if (!options.save_run_file.empty()) {
        // A name the user gave: a symbolic link is followed, a device or pipe written into.
        SaveRunFile(options.save_run_file,
                    RecordOfForms(run, environment.today ? environment.today() : RunDateNow()), FileNaming::User);
        std::string shown = options.save_run_file;
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';  // no control characters to the terminal
        }
        err << "quintrel-cli: instruction forms saved to " << shown << "\n";
    }
    if (options.json) {
        json document{{"program", "quintrel-cli"}, {"version", CliVersion()}, {"source", "this machine"}};
        document["instructions"] = InstructionsJson(run);
        out << document.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    } else {
        out << InstructionsText(run);
    }
    return kExitSuccess;
}

}  // namespace quintrel
