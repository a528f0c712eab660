// ProcessorName and ProcessorCodename: marketing names and core codenames.
#include <iterator>

#include "cpuinfo/cls_id.h"
#include "cpuinfo/cls_id_rules.h"

namespace quintrel {
namespace {

using namespace naming;

// ---------------------------------------------------------------------------
// Processor names.
//
// Rows with the same vendor, section and value form one section. A section
// applies when the vendor text is its vendor and Family (or ExtendedFamily)
// has its value; its first row whose model and brand lists hold Model and
// BrandIndex gives the text, which replaces the result. Sections are taken in
// row order, so when several apply the last one wins. A row with kUnchanged
// ends its section without touching the result. Empty lists match anything.

enum class Section { Family, ExtendedFamily };
// F rows compare their value with the signature's family and XF rows with its extended family, as
// SectionApplies chooses.
constexpr Section F = Section::Family;
constexpr Section XF = Section::ExtendedFamily;
// A null name marks a row that ends its section's search but leaves the result alone. For example,
// with Intel, extended family 1, family 15, model 1 and brand index 9, the XF section first sets
// "Itanium2". The family 15 section then reaches the model-1 kUnchanged row, stops there and never
// gets to "Pentium 4 class", so "Itanium2" stays.
constexpr const char* kUnchanged = nullptr;

// Vendor, section and value together key a section. models and brands are lists such as "3 7 8 9"
// that naming::Listed tests. name is a pointer, so a null can stand for kUnchanged.
struct NameRow {
    std::string_view vendor;
    Section section;
    std::int32_t value;
    std::string_view models;
    std::string_view brands;
    const char* name;
};

// Order carries meaning. Rows of one section must be adjacent, because LookUpName groups only
// consecutive rows with equal keys. Within a section the first row whose lists fit wins, so the
// catch-all "" row goes last. For example, Intel family 6 model 8 gives "Pentium III" for brand 2
// but "Pentium III class" for brand 5.
constexpr NameRow kNames[] = {
    // vendor    section value  models          brands  name
    {kIntel,     F,  4,  "0",            "",     "80486DX-25/33"},
    {kIntel,     F,  4,  "1",            "",     "80486DX-50"},
    {kIntel,     F,  4,  "2",            "",     "80486SX"},
    {kIntel,     F,  4,  "3",            "",     "80486DX2"},
    {kIntel,     F,  4,  "4",            "",     "80486SL"},
    {kIntel,     F,  4,  "5",            "",     "i80486SX2"},
    {kIntel,     F,  4,  "7",            "",     "80486DX2WB"},
    {kIntel,     F,  4,  "8",            "",     "80486DX4"},
    {kIntel,     F,  4,  "9",            "",     "80486DX4WB"},
    {kIntel,     F,  4,  "",             "",     "486 class"},

    {kIntel,     F,  5,  "0",            "",     "P5 A-step"},
    {kIntel,     F,  5,  "1",            "",     "P5"},
    {kIntel,     F,  5,  "2",            "",     "P54C"},
    {kIntel,     F,  5,  "3",            "",     "P24T Overdrive"},
    {kIntel,     F,  5,  "4",            "",     "P55C"},
    {kIntel,     F,  5,  "7",            "",     "P54C"},
    {kIntel,     F,  5,  "8",            "",     "P55C (0.25\xB5m)"},
    {kIntel,     F,  5,  "",             "",     "Pentium class"},

    {kIntel,     F,  6,  "0",            "",     "P6 A"},
    {kIntel,     F,  6,  "1",            "",     "P6"},
    {kIntel,     F,  6,  "3",            "",     "P2"},
    {kIntel,     F,  6,  "5",            "1",    "Celeron (Model 5)"},
    {kIntel,     F,  6,  "5",            "",     "P2 (Model 5)"},
    {kIntel,     F,  6,  "6",            "",     "Celeron"},
    {kIntel,     F,  6,  "7",            "",     "P III"},
    {kIntel,     F,  6,  "8",            "1",    "Celeron"},
    {kIntel,     F,  6,  "8",            "2",    "Pentium III"},
    {kIntel,     F,  6,  "8",            "3",    "Pentium III Xeon"},
    {kIntel,     F,  6,  "8",            "",     "Pentium III class"},
    {kIntel,     F,  6,  "10",           "",     "Pentium III Xeon"},
    {kIntel,     F,  6,  "11",           "4",    "P3"},
    {kIntel,     F,  6,  "11",           "6",    "P3 mobile"},
    {kIntel,     F,  6,  "11",           "",     "Pentium III class"},
    {kIntel,     F,  6,  "",             "",     "Pentium II/III class"},

    {kIntel,     F,  7,  "",             "",     "Itanium1"},

    {kIntel,     XF, 1,  "",             "",     "Itanium2"},

    {kIntel,     F,  15, "1",            "8",    "Pentium 4"},
    {kIntel,     F,  15, "1",            "10",   "Celeron 4"},
    {kIntel,     F,  15, "1",            "11",   "Pentium 4 Xeon MP"},
    {kIntel,     F,  15, "1",            "14",   "Pentium 4 Xeon"},
    {kIntel,     F,  15, "1",            "",     kUnchanged},
    {kIntel,     F,  15, "2",            "8",    "Celeron 4 mobile"},
    {kIntel,     F,  15, "2",            "9",    "Pentium 4a"},
    {kIntel,     F,  15, "2",            "10",   "Celeron 4"},
    {kIntel,     F,  15, "2",            "11",   "Pentium 4 Xeon "},
    {kIntel,     F,  15, "2",            "12",   "Pentium 4 Xeon MP "},
    {kIntel,     F,  15, "2",            "14",   "Pentium 4 mobile (production)"},
    {kIntel,     F,  15, "2",            "15",   "Pentium 4 mobile (samples)"},
    {kIntel,     F,  15, "2",            "",     kUnchanged},
    {kIntel,     F,  15, "3",            "",     "{Pentium 4b}"},
    {kIntel,     F,  15, "",             "",     "Pentium 4 class"},

    {kRise,      F,  5,  "0 2",          "",     "mP6"},
    {kRise,      F,  5,  "",             "",     "Pentium class"},

    {kCentaur,   F,  5,  "4",            "",     "C6"},
    {kCentaur,   F,  5,  "8",            "",     "C2"},
    {kCentaur,   F,  5,  "9",            "",     "C3"},
    {kCentaur,   F,  5,  "",             "",     "Pentium class"},
    {kCentaur,   F,  6,  "7",            "",     "VIA C3 Samuel 2"},
    {kCentaur,   F,  6,  "",             "",     "Pentium class"},

    {kNexGen,    F,  5,  "0",            "",     "Nx586"},
    {kNexGen,    F,  5,  "",             "",     "Pentium class"},

    {kCyrix,     F,  4,  "4",            "",     "Media GX"},
    {kCyrix,     F,  4,  "9",            "",     "Cx5x86"},
    {kCyrix,     F,  4,  "",             "",     "486 class"},
    {kCyrix,     F,  5,  "2",            "",     "6x86"},
    {kCyrix,     F,  5,  "4",            "",     "GXm"},
    {kCyrix,     F,  5,  "",             "",     "Pentium class"},
    {kCyrix,     F,  6,  "0",            "",     "6x86MX"},
    {kCyrix,     F,  6,  "5",            "",     "Cyrix M2 core"},
    {kCyrix,     F,  6,  "6",            "",     "WinChip C5A core"},
    {kCyrix,     F,  6,  "7",            "",     "WinChip C5"},
    {kCyrix,     F,  6,  "8",            "",     "WinChip C5C "},
    {kCyrix,     F,  6,  "",             "",     "Pentium II class"},

    {kAmd,       F,  4,  "3 7 8 9",      "",     "Am486"},
    {kAmd,       F,  4,  "14 15",        "",     "Am5x86"},
    {kAmd,       F,  4,  "",             "",     "486 class"},
    {kAmd,       F,  5,  "0",            "",     "K5 (Model 0)"},
    {kAmd,       F,  5,  "1",            "",     "K5 (Model 1)"},
    {kAmd,       F,  5,  "2",            "",     "K5 (Model 2)"},
    {kAmd,       F,  5,  "3",            "",     "K5 (Model 3)"},
    {kAmd,       F,  5,  "6",            "",     "K6 (Model 6)"},
    {kAmd,       F,  5,  "7",            "",     "K6 (Model 7)"},
    {kAmd,       F,  5,  "8",            "",     "K6-2"},
    {kAmd,       F,  5,  "9",            "",     "K6-III"},
    {kAmd,       F,  5,  "13",           "",     "K6-2+/K6-III+"},
    {kAmd,       F,  5,  "",             "",     "Pentium class"},
    {kAmd,       F,  6,  "1",            "",     "Athlon (0.25 \xB5m)"},
    {kAmd,       F,  6,  "2",            "",     "Athlon (0.18 \xB5m)"},
    {kAmd,       F,  6,  "3",            "",     "Duron (SF core)"},
    {kAmd,       F,  6,  "4",            "",     "Athlon (TB core)"},
    {kAmd,       F,  6,  "6",            "",     "Athlon XP/MP (PM core)"},
    {kAmd,       F,  6,  "7",            "",     "Duron (MG core)"},
    {kAmd,       F,  6,  "8",            "",     "Athlon XP (TH core)"},
    {kAmd,       F,  6,  "10",           "",     "Athlon XP (BT core)"},
    {kAmd,       F,  6,  "",             "",     "Athlon class"},
    {kAmd,       F,  15, "0 1",          "",     "Athlon ST"},
    {kAmd,       F,  15, "",             "",     "??"},
    {kAmd,       F,  7,  "0 1",          "",     "Athlon"},
    {kAmd,       F,  7,  "",             "",     "??"},

    // UMC processors answer with the vendor text "UMC UMC UMC " (blank at the end).
    {kUmc,       F,  4,  "1",            "",     "U5D"},
    {kUmc,       F,  4,  "2",            "",     "U5S"},
    {kUmc,       F,  4,  "",             "",     "Pentium class"},
};

// Two rows belong to one section when vendor text, section kind and value all agree; models,
// brands and name play no part.
bool SameSection(const NameRow& a, const NameRow& b) {
    return a.vendor == b.vendor && a.section == b.section && a.value == b.value;
}

// Vendor texts are compared exactly, case and blanks included, so the UMC row's key must carry the
// trailing blank the processor returns.
bool SectionApplies(const NameRow& row, std::string_view vendor, const Signature& sig) {
    const std::int32_t value = row.section == Section::Family ? sig.family : sig.extended_family;
    return row.vendor == vendor && row.value == value;
}

// The result starts empty and stays empty when no section applies. Each applying section in table
// order may overwrite it. For example, with Intel, extended family 1, family 15 and model 0, the
// XF section gives "Itanium2". In the family 15 section, models 1 to 3 do not fit, so its "" row
// replaces the result with "Pentium 4 class", the final answer.
std::string LookUpName(std::string_view vendor, const Signature& sig) {
    std::string name;
    const std::size_t count = std::size(kNames);
    // first jumps to end at the bottom, so every row is grouped exactly once, and the key check
    // uses only the section's first row.
    for (std::size_t first = 0; first < count;) {
        std::size_t end = first + 1;
        while (end < count && SameSection(kNames[end], kNames[first])) ++end;
        if (SectionApplies(kNames[first], vendor, sig)) {
            for (std::size_t i = first; i < end; ++i) {
                const NameRow& row = kNames[i];
                if (naming::Listed(row.models, sig.model) && naming::Listed(row.brands, sig.brand_index)) {
                    // The break also follows a kUnchanged match, so later rows of the same section
                    // are never tried.
                    if (row.name != kUnchanged) name = row.name;
                    break;
                }
            }
        }
        first = end;
    }
    return name;
}

// ---------------------------------------------------------------------------
// Codenames: one first-match list per vendor (and per family for Intel).

constexpr Rule kAmdCodenames[] = {
    // compared on            values                codename
    {On::FamilyModelStepping,  "6/1/1 6/1/2",        "Argon"},
    {On::FamilyModelStepping,  "6/2/0 6/2/1 6/2/2",  "Pluto"},
    {On::FamilyModelStepping,  "6/4/2 6/4/3 6/4/4",  "Thunderbird"},
    {On::FamilyModelStepping,  "6/6/0 6/6/1 6/6/2",  "Palomino"},
    {On::FamilyModel,          "6/6",                "Palomino"},
    {On::FamilyModelStepping,  "6/8/0",              "Thoroughbred A"},
    {On::FamilyModelStepping,  "6/8/1",              "Thoroughbred B"},
    {On::Family,               "15",                 "Clawhammer"},
    {On::Family,               "7",                  "Clawhammer"},
    {On::FamilyModel,          "6/3",                "Spitfire"},
    {On::FamilyModel,          "5/0 5/1 5/2 5/3",    "K5"},
    {On::FamilyModel,          "5/6",                "K6 (nexgen)"},
    {On::FamilyModel,          "5/7",                "Little Foot"},
    {On::FamilyModel,          "5/8",                "Chomper"},
    {On::FamilyModel,          "5/9 5/13",           "Sharptooth"},
    {On::Model,                "7",                  "Morgan"},
    {On::Model,                "10",                 "Barton"},
    {On::Anything,             "",                   "??"},
};

constexpr Rule kIntelFamily5Codenames[] = {
    // compared on valuescodename
    {On::Model,     "0",  "A80501, P5"},
    {On::Model,     "2",  "A80502, P54"},
    {On::Model,     "3",  "PODP5V, OD"},
    {On::Model,     "4",  "A80503, P55"},
    {On::Model,     "8",  "A80503, P55 0.25 micron"},
    {On::Anything,  "",   "??"},
};

// The rules still name family 6 even though only family 6 reaches this list. The model-6 row
// catches steppings the exact rows miss: 6/6/5 gives "mB0", while 6/6/3 falls through to "P3!!!".
constexpr Rule kIntelFamily6Codenames[] = {
    // compared on            values                       codename
    {On::FamilyModelStepping,  "6/5/0",                     "mdA0"},
    {On::FamilyModelStepping,  "6/3/2",                     "TdB0"},
    {On::FamilyModelStepping,  "6/3/3",                     "C0"},
    {On::FamilyModelStepping,  "6/5/2",                     "A80523 Deschutes"},
    {On::FamilyModelStepping,  "6/5/3",                     "dB1"},
    {On::FamilyModelStepping,  "6/3/4",                     "C1"},
    {On::FamilyModelStepping,  "6/5/1",                     "dA1"},
    {On::FamilyModelStepping,  "6/6/0",                     "mA0"},
    {On::FamilyModelStepping,  "6/6/5",                     "mB0"},
    {On::FamilyModelStepping,  "6/7/2",                     "KB0"},
    {On::FamilyModelStepping,  "6/7/3",                     "Katmai"},
    {On::FamilyModelStepping,  "6/8/1 6/8/3 6/8/6 6/8/10",  "Coppermine"},
    {On::FamilyModelStepping,  "6/11/1",                    "Tualatin"},
    {On::Model,                "6",                         "P3!!!"},
    {On::Anything,             "",                          "??"},
};

// Itanium processors running x86 code report family 7 (Merced) and family 15
// with extended family 1 (McKinley); the name table calls them Itanium1 and
// Itanium2.
constexpr Rule kIntelFamily7Codenames[] = {
    {On::Anything,  "",  "Merced"},
};

// The extended-family rule comes first, so any family 15 part with extended family 1 is "McKinley"
// before the stepping rules are tried. Otherwise 15/2/4 gives "Northwood", any model 3 gives
// "Prescott", and the rest get "P4!!!".
constexpr Rule kIntelFamily15Codenames[] = {
    // compared on            values                    codename
    {On::ExtendedFamily,       "1",                      "McKinley"},
    {On::FamilyModelStepping,  "15/0/7 15/0/10 15/1/2",  "Williamette"},
    {On::FamilyModelStepping,  "15/2/4 15/2/7 15/2/9",   "Northwood"},
    {On::FamilyModelStepping,  "15/1/3",                 "Williamette-C"},
    {On::Model,                "3",                      "Prescott"},
    {On::Anything,             "",                       "P4!!!"},
};

// Ties a vendor, and optionally one family, to the rule list that LookUpCodename hands to
// naming::FirstMatch.
struct CodenameList {
    std::string_view vendor;
    std::int32_t family;  // kAnyFamily: every family of the vendor
    std::span<const Rule> rules;
};
// -1 lies outside the 0 to 15 range of the 4-bit family field, so it cannot match a real family.
constexpr std::int32_t kAnyFamily = -1;

// One AMD list serves every AMD family. Intel has one list per family. Intel family 4 and every
// other vendor have no list, so their codename is empty. In the AMD list, model 7 gives "Little
// Foot" for family 5 through the earlier 5/7 rule, but "Morgan" for family 6.
const CodenameList kCodenameLists[] = {
    // vendor  family      rules
    {kAmd,      kAnyFamily, kAmdCodenames},
    {kIntel,    5,          kIntelFamily5Codenames},
    {kIntel,    6,          kIntelFamily6Codenames},
    {kIntel,    7,          kIntelFamily7Codenames},
    {kIntel,    15,         kIntelFamily15Codenames},
};

// Returns at the first list whose vendor and family fit, even when FirstMatch finds nothing, in
// which case the text is empty. Later lists are never tried after that.
std::string LookUpCodename(std::string_view vendor, const Signature& sig) {
    for (const CodenameList& list : kCodenameLists) {
        if (list.vendor == vendor && (list.family == kAnyFamily || list.family == sig.family)) {
            const Rule* rule = naming::FirstMatch(list.rules, sig);
            return rule != nullptr ? std::string(rule->text) : std::string();
        }
    }
    return {};
}

}  // namespace

// The signature is refreshed before the lookup, and the vendor text is read again on every call.
std::string ProcessorName() {
    ReadSignature();
    return LookUpName(ReadVendorString(), naming::CurrentSignature());
}

// This uses whichever signature values are current, since ReadSignature is not run here.
std::string ProcessorCodename() {
    return LookUpCodename(ReadVendorString(), naming::CurrentSignature());
}

// kUnchanged rows are skipped because they give no text. The set stores texts repeated across
// vendors, such as "Pentium class", only once.
std::set<std::string> ProcessorNameTexts() {
    std::set<std::string> texts;
    for (const NameRow& row : kNames) {
        if (row.name != kUnchanged) texts.emplace(row.name);
    }
    return texts;
}

std::set<std::string> ProcessorCodenameTexts() {
    std::set<std::string> texts;
    for (const CodenameList& list : kCodenameLists) naming::CollectTexts(list.rules, texts);
    return texts;
}

}  // namespace quintrel
