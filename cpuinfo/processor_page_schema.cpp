#include "cpuinfo/processor_page_schema.h"

#include <iterator>

namespace quintrel {
namespace {

constexpr ValueOrigin P = ValueOrigin::Processor;
constexpr ValueOrigin C = ValueOrigin::Clock;
constexpr ValueOrigin S = ValueOrigin::System;

constexpr PageRowSchema kRows[] = {
    // caption                           grid row                     value       unit                key                  note name            origin
    {"Label5", "Instruction set:",       "", "",                      "Panel9",   "", "",             "instruction_set",   "instruction set",   P},
    {"Label110", "Tech:",                "", "",                      "Panel15",  "", "",             "tech",              "tech",              P},
    {"Label6", "Vendor:",                "", "",                      "Panel10",  "", "",             "vendor",            "vendor",            P},
    {"Label164", "Level:",               "", "",                      "Panel33",  "", "",             "level",             "level",             P},
    {"Label7", "Porcessor:",             "", "",                      "Panel11",  "", "",             "processor",         "processor",         P},
    {"Label13", "Codename;",             "", "",                      "Panel12",  "", "",             "codename",          "codename",          P},
    {"Label14", "Platform:",             "", "",                      "Panel13",  "", "",             "platform",          "platform",          P},
    {"Label111", "Type:",                "", "",                      "Panel16",  "", "",             "type",              "type",              P},
    {"Label109", "Form factor:",         "", "",                      "Panel14",  "", "",             "form_factor",       "form factor",       P},
    {"Label112", "Brand:",               "", "",                      "Panel25",  "", "",             "brand",             "brand",             P},
    {"Label113", "Family:",              "Label116", "[Standard]",    "Panel17",  "", "",             "family",            "family",            P},
    {"Label114", "Model:",               "Label116", "[Standard]",    "Panel18",  "", "",             "model",             "model",             P},
    {"Label115", "Stepping:",            "Label116", "[Standard]",    "Panel19",  "", "",             "stepping",          "stepping",          P},
    {"Label113", "Family:",              "Label117", "[Extended]",    "Panel20",  "", "",             "extended_family",   "extended family",   P},
    {"Label114", "Model:",               "Label117", "[Extended]",    "Panel21",  "", "",             "extended_model",    "extended model",    P},
    {"Label115", "Stepping:",            "Label117", "[Extended]",    "Panel22",  "", "",             "extended_stepping", "extended stepping", P},
    {"", "",                             "", "",                      "Panel23",  "", "",             "brand_string",      "brand string",      P},
    {"Label118", "Processor speed:",     "", "",                      "Panel26",  "", "",             "processor_speed",   "processor speed",   C},
    {"Label126", "L1 code cache:",       "", "",                      "Panel34",  "Label129", "Kb",   "l1_code_cache",     "L1 code cache",     P},
    {"Label127", "L1 data cache:",       "", "",                      "Panel35",  "Label130", "Kb",   "l1_data_cache",     "L1 data cache",     P},
    {"Label128", "L2 cache size:",       "", "",                      "Panel36",  "Label131", "Kb",   "l2_cache_size",     "L2 cache size",     P},
    {"Label132", "L3 cache size:",       "", "",                      "Panel37",  "Label156", "Kb",   "l3_cache_size",     "L3 cache size",     P},
    {"Label133", "L1 cache speed:",      "", "",                      "Panel38",  "Label146", "Mhz",  "l1_cache_speed",    "L1 cache speed",    C},
    {"Label134", "L2 cache speed:",      "", "",                      "Panel39",  "Label145", "Mhz",  "l2_cache_speed",    "L2 cache speed",    C},
    {"", "",                             "", "",                      "Label192", "", "",             "version_line",      "version line",      S},
};

}  // namespace

std::span<const PageRowSchema> ProcessorPageRows() { return kRows; }

const PageRowSchema* FindPageRow(std::string_view value_name) {
    for (const PageRowSchema& row : kRows) {
        if (row.value_name == value_name) return &row;
    }
    return nullptr;
}

std::string_view RowLabelCaption(std::string_view label_name) {
    if (label_name.empty()) return {};
    for (const PageRowSchema& row : kRows) {
        if (row.caption_name == label_name) return row.caption;
        if (row.row_caption_name == label_name) return row.row_caption;
        if (row.unit_name == label_name) return row.unit;
    }
    return {};
}

}  // namespace quintrel
