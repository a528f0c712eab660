// Building blocks of the naming tables of unit cls_id: the signature a lookup
// compares, value lists, and the first-match rule list. Each table is rows of
// data; the order in which its rows are taken lives in one small function
// beside it.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace quintrel::naming {

// What the tables compare, taken from cls_id once at the start of a lookup.
struct Signature {
    std::int32_t family = 0;
    std::int32_t model = 0;
    std::int32_t stepping = 0;
    std::int32_t brand_index = 0;
    std::int32_t extended_family = 0;
};
Signature CurrentSignature();

// A blank-separated list of values, "611 612"; the empty list stands for
// any value.
bool Listed(std::string_view list, std::string_view value);
bool Listed(std::string_view list, std::int32_t value);

// A blank-separated list of signatures, each family/model/stepping
// ("6/11/1 6/8/10") or, with `stepping` false, family/model ("5/13"). The
// numbers are compared as numbers, so that family 6 model 1 stepping 11 and
// family 6 model 11 stepping 1 are told apart. The empty list stands for any
// signature; an item that is not such numbers matches nothing.
bool ListedSignature(std::string_view list, const Signature& sig, bool stepping);

// What a rule compares with its values.
enum class On {
    FamilyModelStepping,  // family/model/stepping
    FamilyModel,          // family/model
    Family,
    Model,
    ExtendedFamily,
    Anything,  // always matches
};

// One row of a first-match list: when the compared value is in `values`,
// the row gives `text`.
struct Rule {
    On on;
    std::string_view values;
    std::string_view text;
};

bool Matches(const Rule& rule, const Signature& sig);

// The first rule of `rules` that matches, or nullptr.
const Rule* FirstMatch(std::span<const Rule> rules, const Signature& sig);

// Adds the texts of `rules` to `texts`.
void CollectTexts(std::span<const Rule> rules, std::set<std::string>& texts);

// The vendor names the tables know.
inline constexpr std::string_view kIntel = "GenuineIntel";
inline constexpr std::string_view kAmd = "AuthenticAMD";
inline constexpr std::string_view kCyrix = "CyrixInstead";
inline constexpr std::string_view kCentaur = "CentaurHauls";
inline constexpr std::string_view kRise = "RiseRiseRise";
inline constexpr std::string_view kNexGen = "NexGenDriven";
inline constexpr std::string_view kUmc = "UMC UMC UMC ";  // twelve characters, the last a blank

}  // namespace quintrel::naming
