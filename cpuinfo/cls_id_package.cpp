// ProcessTechnology, SteppingName and PackageInfo: manufacturing process,
// stepping text, socket and form factor.
#include "cpuinfo/cls_id.h"
#include "cpuinfo/cls_id_rules.h"

namespace quintrel {
namespace {

using namespace naming;

// ---------------------------------------------------------------------------
// Process technology: one first-match list per vendor; AMD in two steps.

constexpr Rule kCentaurTechnology[] = {
    // compared on valuestext
    {On::Model,     "4",  "0.35\xB5"},
    {On::Model,     "8",  "0.25\xB5"},
    {On::Anything,  "",   "??"},
};

constexpr Rule kRiseTechnology[] = {
    // compared on valuestext
    {On::Model,     "0",  "0.25\xB5"},
    {On::Model,     "2",  "0.18\xB5"},
    {On::Model,     "8",  "0.25\xB5"},
    {On::Model,     "9",  "0.18\xB5"},
    {On::Anything,  "",   "??"},
};

constexpr Rule kIntelTechnology[] = {
    // compared on            values                             text
    {On::FamilyModelStepping,  "6/5/0",                           "0.25\xB5"},
    {On::FamilyModel,          "5/0 5/1",                         "0.80\xB5"},
    {On::FamilyModel,          "5/2",                             "0.50\xB5"},
    {On::FamilyModel,          "5/3",                             "0.35\xB5"},
    {On::FamilyModel,          "5/4",                             "0.28\xB5"},
    {On::FamilyModel,          "5/8",                             "0.25\xB5"},
    {On::FamilyModelStepping,  "6/3/2 6/3/3",                     "0.28\xB5"},
    {On::FamilyModelStepping,  "6/5/2 6/5/3",                     "0.25\xB5"},
    {On::FamilyModelStepping,  "6/3/4",                           "0.28\xB5"},
    {On::FamilyModelStepping,  "6/5/1 6/6/0 6/6/5 6/7/2",         "0.25\xB5"},
    {On::FamilyModelStepping,  "6/7/3 6/8/1 6/8/3 6/8/6 6/8/10",  "0.18\xB5"},
    {On::FamilyModelStepping,  "6/11/1",                          "0.13\xB5"},
    {On::FamilyModelStepping,  "15/0/7 15/0/10 15/1/2",           "0.18\xB5"},
    {On::FamilyModelStepping,  "15/2/4",                          "0.13\xB5"},
    {On::FamilyModelStepping,  "15/1/3",                          "0.18\xB5"},
    {On::FamilyModelStepping,  "15/2/7",                          "0.13\xB5"},
    {On::Model,                "2",                               "0.13\xB5"},
    {On::Model,                "3",                               "0.09\xB5"},
    {On::Anything,             "",                                "??"},
};

// AMD, first step: K6 processors, written with a blank and "m".
constexpr Rule kAmdTechnologyK6[] = {
    // compared on    values          text
    {On::FamilyModel,  "5/6",          "0.30 \xB5m"},
    {On::FamilyModel,  "5/7 5/8 5/9",  "0.25 \xB5m"},
    {On::FamilyModel,  "5/13",         "0.18 \xB5m"},
};

// AMD, second step: replaces the first step's text when a row matches.
constexpr Rule kAmdTechnology[] = {
    // compared on            values                                                                      text
    {On::FamilyModelStepping,  "6/1/1 6/1/2",                                                              "0.25\xB5"},
    {On::FamilyModelStepping,  "6/2/1 6/2/2 6/4/2 6/4/3 6/4/4 6/6/0 6/6/1 6/6/2 6/3/0 6/3/1 6/7/0 6/7/1",  "0.18\xB5"},
    {On::FamilyModelStepping,  "6/8/0",                                                                    "0.13\xB5"},
    {On::Family,               "15",                                                                       "0.13\xB5"},
    {On::Family,               "10",                                                                       "0.13\xB5"},
};

// Pairs a vendor string with up to two rule lists, which LookUpTechnology runs in order. A match
// in `then` overwrites whatever `first` gave.
struct TechnologySteps {
    std::string_view vendor;
    std::span<const Rule> first;
    std::span<const Rule> then;  // empty: one step
};

// Vendors without an entry here, such as kCyrix, get an empty text. Only AMD has a second step.
// Its K6 list has no catch-all, so an AMD signature matching neither list stays empty. Example:
// AMD 5/8 gets the 0.25 text from the first step. AMD 6/2/1 misses the first step and takes the
// 0.18 text from the second, and AMD family 15 comes from the Family rows.
const TechnologySteps kTechnology[] = {
    // vendor     first step          second step
    {kCentaur,    kCentaurTechnology, {}},
    {kRise,       kRiseTechnology,    {}},
    {kIntel,      kIntelTechnology,   {}},
    {kAmd,        kAmdTechnologyK6,   kAmdTechnology},
};

// Runs both steps for each entry whose vendor equals `vendor` exactly, case included. For a
// one-step vendor, `then` is an empty span: FirstMatch returns nullptr and the first step's text
// stands.
std::string LookUpTechnology(std::string_view vendor, const Signature& sig) {
    std::string text;
    for (const TechnologySteps& steps : kTechnology) {
        if (steps.vendor != vendor) continue;
        // The steps run in this order, so a second-step match is the text returned.
        for (std::span<const Rule> rules : {steps.first, steps.then}) {
            if (const Rule* rule = FirstMatch(rules, sig)) text = rule->text;
        }
    }
    // Empty when the vendor has no entry or no row matched.
    return text;
}

// ---------------------------------------------------------------------------
// Stepping names by family/model/stepping; a signature not listed gives the decimal stepping.

struct SteppingRow {
    // A family/model/stepping key such as "6/8/10". ListedSignature compares it number by number,
    // so "6/8/10" and "6/8/1" never match each other.
    std::string_view key;
    std::string_view text;
};

// AMD keys cover family 6 only. Any other AMD signature gets the decimal stepping from
// LookUpStepping.
constexpr SteppingRow kAmdSteppings[] = {
    // key    text
    {"6/1/1",  "1  (C1)"},
    {"6/1/2",  "2 (C2)"},
    {"6/2/1",  "1 (A1)"},
    {"6/2/2",  "2 (A2)"},
    {"6/4/2",  "2 (A4)"},
    {"6/4/3",  "3 (B0)"},
    {"6/4/4",  "4 (A9)"},
    {"6/6/0",  "0 (A0)"},
    {"6/6/1",  "1 (A2)"},
    {"6/6/2",  "2 (A5)"},
    {"6/3/0",  "0 (A0)"},
    {"6/3/1",  "1 (A2)"},
    {"6/8/0",  "0"},
    {"6/8/1",  "1"},
};

// Example: the listed key 6/8/10 gives "A (cD0)", while the unlisted 6/8/7 gives "7", the plain
// decimal stepping.
constexpr SteppingRow kIntelSteppings[] = {
    // key      text
    {"6/5/0",    "dA0"},
    {"6/3/2",    "2 (TdB0)"},
    {"6/3/3",    "3 (C0)"},
    {"6/5/2",    "2 (dB0)"},
    {"6/5/3",    "3 (dB1)"},
    {"6/3/4",    "4 (C1)"},
    {"6/5/1",    "1 (dA1)"},
    {"6/6/0",    "0 (mA0)"},
    {"6/6/5",    "5 (mB0)"},
    {"6/7/2",    "2 (KB0)"},
    {"6/7/3",    "3 (KC0)"},
    {"6/8/1",    "1 (cA2)"},
    {"6/8/3",    "3 (cB0)"},
    {"6/8/6",    "6 (cC0)"},
    {"6/8/10",   "A (cD0)"},
    {"6/11/1",   "1 (tA1)"},
    {"15/0/7",   "7 (B2)"},
    {"15/0/10",  "A (C1)"},
    {"15/1/2",   "12 (D0)"},
    {"15/1/3",   "3 (E0)"},
    {"15/2/4",   "4 (B0)"},
    {"15/2/7",   "7 (C1)"},
    {"15/2/9",   "9 (D1)"},
};

struct SteppingTable {
    std::string_view vendor;
    std::span<const SteppingRow> rows;
};

// LookUpStepping uses the first entry whose vendor matches. A vendor without an entry gets an
// empty text, not a number.
const SteppingTable kSteppings[] = {
    {kAmd,    kAmdSteppings},
    {kIntel,  kIntelSteppings},
};

// Scans the vendor's rows in order and returns the text of the first exact family/model/stepping
// match. For a known vendor with no listed row, it returns std::to_string of the stepping:
// stepping 10 becomes "10", not the "A" a listed row may show.
std::string LookUpStepping(std::string_view vendor, const Signature& sig) {
    for (const SteppingTable& table : kSteppings) {
        if (table.vendor != vendor) continue;
        for (const SteppingRow& row : table.rows) {
            if (ListedSignature(row.key, sig, true)) return std::string(row.text);
        }
        // Reached only inside the matching vendor's table. Returning here means no later entry for
        // the same vendor is searched.
        return std::to_string(sig.stepping);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Package: every row that matches overwrites both texts, so the last match
// wins; nothing resets them. Empty lists match anything.

struct PackageRow {
    // Every list field below is blank-separated, and an empty list matches any value. A row
    // matches only when the vendor and all four lists agree. `brands` is compared with the decimal
    // brand index.
    std::string_view vendor;
    std::string_view families;
    std::string_view models;
    std::string_view brands;
    std::string_view signatures;  // family/model/stepping
    std::string_view platform;
    std::string_view form_factor;
};

// Rows run top to bottom and every match overwrites, so a later, narrower row corrects an earlier,
// wider one. Example: Intel 15/2/4 first takes the family 15 row's platform. The signature row
// below then replaces it with the 478 Pin platform and "FC-PGA2". Intel 6/6/0 with brand 3 matches
// only the first row, since no model row lists 6.
constexpr PackageRow kPackages[] = {
    // vendor family models   brand signature              platform                           form factor
    {kIntel,  "6",   "",       "3",  "6/6/0",                 "Slot1",                           "SEPP Rev. 1"},
    {kIntel,  "6",   "",       "3",  "6/6/5",                 "Socket 370",                      "PPGA"},
    {kIntel,  "6",   "",       "3",  "6/11/1",                "Socket 370",                      "FC-PGA2"},
    {kIntel,  "6",   "3",      "",   "",                      "Slot 1",                          "SECC"},
    {kIntel,  "6",   "5",      "",   "",                      "Slot 1",                          "SECC or SECC2"},
    {kIntel,  "6",   "7",      "",   "",                      "Slot 1",                          "SECC2"},
    {kIntel,  "6",   "8",      "",   "",                      "Slot 1 or Socket 370",            "SECC2 or FC-PGA"},
    {kIntel,  "6",   "11",     "",   "",                      "Socket 370",                      "FC-PGA2"},
    {kIntel,  "15",  "",       "",   "",                      "423 Pin PGA or 478 Pin \xB5PGA",  "OOI or FC-PGA2 "},
    {kIntel,  "",    "",       "",   "15/2/4 15/2/7 15/1/3",  "478 Pin \xB5PGA",                 "FC-PGA2"},
    {kAmd,    "4",   "",       "",   "",                      "Socket 5/7",                      "296 Pin PGA)"},
    {kAmd,    "5",   "",       "",   "",                      "Socket 7",                        "(BGA or OBGA)"},
    {kAmd,    "6",   "3",      "",   "",                      "462 Pin Socket A ",               "CPGA"},
    {kAmd,    "6",   "4",      "",   "",                      "(462 Pin Socket A) ",             "OPGA"},
    {kAmd,    "6",   "6 7 8",  "",   "",                      "462 Pin Socket A ",               "OPGA"},
    {kAmd,    "15",  "",       "",   "",                      "",                                "754-pin Package"},
};

// The vendor test is an exact string compare. Each empty list passes, so a row with all four lists
// empty would match every signature of its vendor.
bool Matches(const PackageRow& row, std::string_view vendor, const Signature& sig) {
    return row.vendor == vendor && Listed(row.families, sig.family) && Listed(row.models, sig.model) &&
           Listed(row.brands, sig.brand_index) && ListedSignature(row.signatures, sig, true);
}

}  // namespace

// Reads the vendor and a fresh Signature at each call and hands both to LookUpTechnology.
std::string ProcessTechnology() {
    return LookUpTechnology(ReadVendorString(), CurrentSignature());
}

// Reads the vendor and a fresh Signature at each call. The result is empty for a vendor with no
// stepping table.
std::string SteppingName() {
    return LookUpStepping(ReadVendorString(), CurrentSignature());
}

// Writes cls_id.PlatformText and cls_id.FormFactorText in place. When no row matches, both keep
// whatever they held before the call, possibly texts from an earlier signature.
void PackageInfo() {
    const std::string vendor = ReadVendorString();
    const Signature sig = CurrentSignature();
    for (const PackageRow& row : kPackages) {
        if (Matches(row, vendor, sig)) {
            cls_id.PlatformText = row.platform;
            cls_id.FormFactorText = row.form_factor;
        }
    }
}

std::set<std::string> ProcessTechnologyTexts() {
    std::set<std::string> texts;
    for (const TechnologySteps& steps : kTechnology) {
        CollectTexts(steps.first, texts);
        CollectTexts(steps.then, texts);
    }
    return texts;
}

// Table texts only: the decimal-stepping fallback of LookUpStepping is not among them.
std::set<std::string> SteppingNameTexts() {
    std::set<std::string> texts;
    for (const SteppingTable& table : kSteppings) {
        for (const SteppingRow& row : table.rows) texts.emplace(row.text);
    }
    return texts;
}

// One entry per distinct platform text in kPackages, whichever vendor's row carries it.
std::set<std::string> PlatformTexts() {
    std::set<std::string> texts;
    for (const PackageRow& row : kPackages) texts.emplace(row.platform);
    return texts;
}

// One entry per distinct form-factor text in kPackages.
std::set<std::string> FormFactorTexts() {
    std::set<std::string> texts;
    for (const PackageRow& row : kPackages) texts.emplace(row.form_factor);
    return texts;
}

}  // namespace quintrel
