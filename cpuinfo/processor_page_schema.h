// The rows of the processor page, spelled once: each value's caption, the
// components that show it, its key in the listing and where the value comes
// from. The page model fills its rows from it, the main window takes its
// captions from it, and quintrel-cli names its keys after it.
#pragma once

#include <span>
#include <string_view>

namespace quintrel {

// Where a value on the page comes from. The processor's values are the same
// for recorded CPUID answers; the others belong to the machine that runs.
enum class ValueOrigin {
    Processor,  // CPUID and the naming tables
    Clock,      // the clock measured at activation (ClockText, or "N/A")
    System,     // the operating system's version line
};

struct PageRowSchema {
    std::string_view caption_name;      // "Label5"; empty for a value without a caption
    std::string_view caption;           // "Instruction set:", as the design spells it
    std::string_view row_caption_name;  // "Label116" in the signature grid; empty elsewhere
    std::string_view row_caption;       // "[Standard]" or "[Extended]"
    std::string_view value_name;        // "Panel9"; Label192 for the version line
    std::string_view unit_name;         // "Label129"; empty without a unit
    std::string_view unit;              // "Kb", "Mhz"
    std::string_view key;               // "instruction_set": the listing's key
    std::string_view note_name;         // "instruction set": how a note of the listing names it
    ValueOrigin origin;
};

// Every row in the page's order (top to bottom, left to right).
std::span<const PageRowSchema> ProcessorPageRows();

// The row whose value component is `value_name`; nullptr when none is.
const PageRowSchema* FindPageRow(std::string_view value_name);

// The design caption of a label that captions a row (a caption, a grid row
// caption or a unit); empty for any other name.
std::string_view RowLabelCaption(std::string_view label_name);

}  // namespace quintrel
