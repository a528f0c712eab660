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
    // compared on           values              text
    {On::Model,           "4",                "0.35\xB5"},
    {On::Model,           "8",                "0.25\xB5"},
    {On::Anything,        "",                 "??"},
};

constexpr Rule kRiseTechnology[] = {
    // compared on           values              text
    {On::Model,           "0",                "0.25\xB5"},
    {On::Model,           "2",                "0.18\xB5"},
    {On::Model,           "8",                "0.25\xB5"},
    {On::Model,           "9",                "0.18\xB5"},
    {On::Anything,        "",                 "??"},
};

constexpr Rule kIntelTechnology[] = {
    // compared on           values                      text
    {On::SignatureKey,    "650",                      "0.25\xB5"},
    {On::FamilyModelKey,  "50 51",                    "0.80\xB5"},
    {On::FamilyModelKey,  "52",                       "0.50\xB5"},
    {On::FamilyModelKey,  "53",                       "0.35\xB5"},
    {On::FamilyModelKey,  "54",                       "0.28\xB5"},
    {On::FamilyModelKey,  "58",                       "0.25\xB5"},
    {On::SignatureKey,    "632 633",                  "0.28\xB5"},
    {On::SignatureKey,    "652 653",                  "0.25\xB5"},
    {On::SignatureKey,    "634",                      "0.28\xB5"},
    {On::SignatureKey,    "651 660 665 672",          "0.25\xB5"},
    {On::SignatureKey,    "673 681 683 686 6810",     "0.18\xB5"},
    {On::SignatureKey,    "6111",                     "0.13\xB5"},
    {On::SignatureKey,    "1507 15010 1512",          "0.18\xB5"},
    {On::SignatureKey,    "1524",                     "0.13\xB5"},
    {On::SignatureKey,    "1513",                     "0.18\xB5"},
    {On::SignatureKey,    "1527",                     "0.13\xB5"},
    {On::Model,           "2",                        "0.13\xB5"},
    {On::Model,           "3",                        "0.09\xB5"},
    {On::Anything,        "",                         "??"},
};

// AMD, first step: K6 processors, written with a blank and "m".
constexpr Rule kAmdTechnologyK6[] = {
    // compared on           values              text
    {On::FamilyModelKey,  "56",               "0.30 \xB5m"},
    {On::FamilyModelKey,  "57 58 59",         "0.25 \xB5m"},
    {On::FamilyModelKey,  "513",              "0.18 \xB5m"},
};

// AMD, second step: replaces the first step's text when a row matches.
constexpr Rule kAmdTechnology[] = {
    // compared on           values                                          text
    {On::SignatureKey,    "611 612",                                      "0.25\xB5"},
    {On::SignatureKey,    "621 622 642 643 644 660 661 662 630 631 670 671", "0.18\xB5"},
    {On::SignatureKey,    "680",                                          "0.13\xB5"},
    {On::Family,          "15",                                           "0.13\xB5"},
    {On::Family,          "10",                                           "0.13\xB5"},
};

struct TechnologySteps {
    std::string_view vendor;
    std::span<const Rule> first;
    std::span<const Rule> then;  // empty: one step
};

const TechnologySteps kTechnology[] = {
    // vendor     first step          second step
    {kCentaur,    kCentaurTechnology, {}},
    {kRise,       kRiseTechnology,    {}},
    {kIntel,      kIntelTechnology,   {}},
    {kAmd,        kAmdTechnologyK6,   kAmdTechnology},
};

std::string LookUpTechnology(std::string_view vendor, const Signature& sig) {
    std::string text;
    for (const TechnologySteps& steps : kTechnology) {
        if (steps.vendor != vendor) continue;
        for (std::span<const Rule> rules : {steps.first, steps.then}) {
            if (const Rule* rule = FirstMatch(rules, sig)) text = rule->text;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------
// Stepping names by signature key; a key not listed gives the decimal stepping.

struct SteppingRow {
    std::string_view key;
    std::string_view text;
};

constexpr SteppingRow kAmdSteppings[] = {
    // key      text
    {"611",     "1  (C1)"},
    {"612",     "2 (C2)"},
    {"621",     "1 (A1)"},
    {"622",     "2 (A2)"},
    {"642",     "2 (A4)"},
    {"643",     "3 (B0)"},
    {"644",     "4 (A9)"},
    {"660",     "0 (A0)"},
    {"661",     "1 (A2)"},
    {"662",     "2 (A5)"},
    {"630",     "0 (A0)"},
    {"631",     "1 (A2)"},
    {"680",     "0"},
    {"681",     "1"},
};

constexpr SteppingRow kIntelSteppings[] = {
    // key      text
    {"650",     "dA0"},
    {"632",     "2 (TdB0)"},
    {"633",     "3 (C0)"},
    {"652",     "2 (dB0)"},
    {"653",     "3 (dB1)"},
    {"634",     "4 (C1)"},
    {"651",     "1 (dA1)"},
    {"660",     "0 (mA0)"},
    {"665",     "5 (mB0)"},
    {"672",     "2 (KB0)"},
    {"673",     "3 (KC0)"},
    {"681",     "1 (cA2)"},
    {"683",     "3 (cB0)"},
    {"686",     "6 (cC0)"},
    {"6810",    "A (cD0)"},
    {"6111",    "1 (tA1)"},
    {"1507",    "7 (B2)"},
    {"15010",   "A (C1)"},
    {"1512",    "12 (D0)"},
    {"1513",    "3 (E0)"},
    {"1524",    "4 (B0)"},
    {"1527",    "7 (C1)"},
    {"1529",    "9 (D1)"},
};

struct SteppingTable {
    std::string_view vendor;
    std::span<const SteppingRow> rows;
};

const SteppingTable kSteppings[] = {
    {kAmd,    kAmdSteppings},
    {kIntel,  kIntelSteppings},
};

std::string LookUpStepping(std::string_view vendor, const Signature& sig) {
    for (const SteppingTable& table : kSteppings) {
        if (table.vendor != vendor) continue;
        for (const SteppingRow& row : table.rows) {
            if (row.key == sig.signature_key) return std::string(row.text);
        }
        return std::to_string(sig.stepping);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Package: every row that matches overwrites both texts, so the last match
// wins; nothing resets them. Empty lists match anything.

struct PackageRow {
    std::string_view vendor;
    std::string_view families;
    std::string_view models;
    std::string_view brands;
    std::string_view signature_keys;
    std::string_view platform;
    std::string_view form_factor;
};

constexpr PackageRow kPackages[] = {
    // vendor  family model  brand  signature key      platform                           form factor
    {kIntel,   "6",   "",    "3",   "660",             "Slot1",                           "SEPP Rev. 1"},
    {kIntel,   "6",   "",    "3",   "665",             "Socket 370",                      "PPGA"},
    {kIntel,   "6",   "",    "3",   "6111",            "Socket 370",                      "FC-PGA2"},
    {kIntel,   "6",   "3",   "",    "",                "Slot 1",                          "SECC"},
    {kIntel,   "6",   "5",   "",    "",                "Slot 1",                          "SECC or SECC2"},
    {kIntel,   "6",   "7",   "",    "",                "Slot 1",                          "SECC2"},
    {kIntel,   "6",   "8",   "",    "",                "Slot 1 or Socket 370",            "SECC2 or FC-PGA"},
    {kIntel,   "6",   "11",  "",    "",                "Socket 370",                      "FC-PGA2"},
    {kIntel,   "15",  "",    "",    "",                "423 Pin PGA or 478 Pin \xB5PGA",  "OOI or FC-PGA2 "},
    {kIntel,   "",    "",    "",    "1524 1527 1513",  "478 Pin \xB5PGA",                 "FC-PGA2"},
    {kAmd,     "4",   "",    "",    "",                "Socket 5/7",                      "296 Pin PGA)"},
    {kAmd,     "5",   "",    "",    "",                "Socket 7",                        "(BGA or OBGA)"},
    {kAmd,     "6",   "3",   "",    "",                "462 Pin Socket A ",               "CPGA"},
    {kAmd,     "6",   "4",   "",    "",                "(462 Pin Socket A) ",             "OPGA"},
    {kAmd,     "6",   "6 7 8", "",  "",                "462 Pin Socket A ",               "OPGA"},
    {kAmd,     "15",  "",    "",    "",                "",                                "754-pin Package"},
};

bool Matches(const PackageRow& row, std::string_view vendor, const Signature& sig) {
    return row.vendor == vendor && Listed(row.families, sig.family) && Listed(row.models, sig.model) &&
           Listed(row.brands, sig.brand_index) && Listed(row.signature_keys, sig.signature_key);
}

}  // namespace

std::string ProcessTechnology() {
    return LookUpTechnology(ReadVendorString(), CurrentSignature());
}

std::string SteppingName() {
    return LookUpStepping(ReadVendorString(), CurrentSignature());
}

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

std::set<std::string> SteppingNameTexts() {
    std::set<std::string> texts;
    for (const SteppingTable& table : kSteppings) {
        for (const SteppingRow& row : table.rows) texts.emplace(row.text);
    }
    return texts;
}

std::set<std::string> PlatformTexts() {
    std::set<std::string> texts;
    for (const PackageRow& row : kPackages) texts.emplace(row.platform);
    return texts;
}

std::set<std::string> FormFactorTexts() {
    std::set<std::string> texts;
    for (const PackageRow& row : kPackages) texts.emplace(row.form_factor);
    return texts;
}

}  // namespace quintrel
