#include "cpuinfo/cls_id_rules.h"

#include "cpuinfo/cls_id.h"

namespace quintrel::naming {

Signature CurrentSignature() {
    Signature sig;
    sig.family = cls_id.Family;
    sig.model = cls_id.Model;
    sig.stepping = cls_id.Stepping;
    sig.brand_index = cls_id.BrandIndex;
    sig.extended_family = cls_id.ExtendedFamily;
    sig.family_model_key = FamilyModelKey();
    sig.signature_key = SignatureKey();
    return sig;
}

bool Listed(std::string_view list, std::string_view value) {
    if (list.empty()) {
        return true;
    }
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        const std::string_view item = list.substr(0, blank);
        if (!item.empty() && item == value) {
            return true;
        }
        list.remove_prefix(blank == std::string_view::npos ? list.size() : blank + 1);
    }
    return false;
}

bool Listed(std::string_view list, std::int32_t value) {
    return Listed(list, std::string_view(std::to_string(value)));
}

bool Matches(const Rule& rule, const Signature& sig) {
    switch (rule.on) {
        case On::SignatureKey:
            return Listed(rule.values, sig.signature_key);
        case On::FamilyModelKey:
            return Listed(rule.values, sig.family_model_key);
        case On::Family:
            return Listed(rule.values, sig.family);
        case On::Model:
            return Listed(rule.values, sig.model);
        case On::ExtendedFamily:
            return Listed(rule.values, sig.extended_family);
        case On::Anything:
            return true;
    }
    return false;
}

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
