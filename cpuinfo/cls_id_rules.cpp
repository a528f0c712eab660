/*
 * Implements the matching behind the naming tables. CurrentSignature copies the compared fields
 * out of cls_id. Listed and ListedSignature test one value against a blank-separated list, and
 * Matches picks the test that a Rule's `on` names. FirstMatch walks a rule list in order and
 * returns the first hit; CollectTexts gathers rule texts into a set. No state is kept between
 * calls: each test works only on the Signature and lists it is handed.
 */
#include "cpuinfo/cls_id_rules.h"

#include "cpuinfo/cls_id.h"

#include <algorithm>

namespace quintrel::naming {

// The fields are copied when this is called, so a Signature taken earlier does not see later
// changes to cls_id.
Signature CurrentSignature() {
    Signature sig;
    sig.family = cls_id.Family;
    sig.model = cls_id.Model;
    sig.stepping = cls_id.Stepping;
    sig.brand_index = cls_id.BrandIndex;
    sig.extended_family = cls_id.ExtendedFamily;
    return sig;
}

bool Listed(std::string_view list, std::string_view value) {
    if (list.empty()) {
        return true;
    }
    // Items are split at single blanks. A doubled blank gives an empty item, which is skipped
    // rather than matched. Example: "6 7 8" with "7" fails on "6" and matches on "7".
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        const std::string_view item = list.substr(0, blank);
        if (!item.empty() && item == value) {
            return true;
        }
        // When no blank remains, the whole rest is consumed and the loop ends.
        list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    }
    return false;
}

// The number is first turned into decimal text, so 11 matches "11" but not "011".
bool Listed(std::string_view list, std::int32_t value) {
    return Listed(list, std::string_view(std::to_string(value)));
}

namespace {

// The numbers of one "6/11/1" item; false when it is not `count` decimal
// numbers separated by "/".
bool ParseSignatureItem(std::string_view item, std::int32_t* numbers, int count) {
    // Example: "6/11/1" with count 3 gives 6, 11 and 1. Each part has at most four digits, so a
    // value stays far below the int32 limit.
    for (int i = 0; i < count; ++i) {
        const std::size_t slash = item.find('/');
        const std::string_view part = item.substr(0, slash);
        if (part.empty() || part.size() > 4) return false;
        std::int32_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        numbers[i] = value;
        const bool last = i + 1 == count;
        // Every part but the last must end at a slash, and the last must not. So "5/13" with count
        // 3 and "6/11/1" with count 2 both fail, and such items match nothing.
        if (last != (slash == std::string_view::npos)) return false;
        if (!last) item.remove_prefix(slash + 1);
    }
    return true;
}

}  // namespace

bool ListedSignature(std::string_view list, const Signature& sig, bool stepping) {
    if (list.empty()) {
        return true;
    }
    // With `stepping` false, only the family and model of `wanted` are compared.
    const int count = stepping ? 3 : 2;
    const std::int32_t wanted[3] = {sig.family, sig.model, sig.stepping};
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        const std::string_view item = list.substr(0, blank);
        std::int32_t numbers[3] = {};
        if (!item.empty() && ParseSignatureItem(item, numbers, count) &&
            std::equal(numbers, numbers + count, wanted)) {
            return true;
        }
        list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    }
    return false;
}

bool Matches(const Rule& rule, const Signature& sig) {
    switch (rule.on) {
        case On::FamilyModelStepping:
            return ListedSignature(rule.values, sig, true);
        case On::FamilyModel:
            return ListedSignature(rule.values, sig, false);
        case On::Family:
            return Listed(rule.values, sig.family);
        case On::Model:
            return Listed(rule.values, sig.model);
        case On::ExtendedFamily:
            return Listed(rule.values, sig.extended_family);
        case On::Anything:
            return true;
    }
    // Reached only for an `on` value outside the listed enumerators.
    return false;
}

// Order decides the result: an earlier rule shadows any later rule that would also match.
const Rule* FirstMatch(std::span<const Rule> rules, const Signature& sig) {
    for (const Rule& rule : rules) {
        if (Matches(rule, sig)) {
            return &rule;
        }
    }
    return nullptr;
}

void CollectTexts(std::span<const Rule> rules, std::set<std::string>& texts) {
    for (const Rule& rule : rules) {
        texts.emplace(rule.text);
    }
}

}  // namespace quintrel::naming
