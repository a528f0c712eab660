#include "platform/registry.h"

#include <algorithm>
#include <vector>

namespace quintrel {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t sep = path.find('\\');
        const std::string_view part = path.substr(0, sep);
        if (!part.empty()) parts.push_back(part);
        if (sep == std::string_view::npos) break;
        path.remove_prefix(sep + 1);
    }
    return parts;
}

std::string Join(const std::vector<std::string_view>& parts, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out += '\\';
        out += parts[i];
    }
    return out;
}

std::string Folded(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

}  // namespace

bool RegistryNameLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) {
                                            return static_cast<unsigned char>(Lower(x)) <
                                                   static_cast<unsigned char>(Lower(y));
                                        });
}

std::string NormaliseKeyPath(std::string_view path) {
    const auto parts = Components(path);
    return Join(parts, parts.size());
}

void RegistryTable::AddKey(RegistryRoot root, std::string_view path, RegistryValues values) {
    const auto parts = Components(path);
    // Ancestors exist without values of their own, the root key included.
    for (std::size_t n = 0; n < parts.size(); ++n) keys_.try_emplace({root, Folded(Join(parts, n))});
    auto& key = keys_[{root, Folded(Join(parts, parts.size()))}];
    for (auto& [name, value] : values) key.insert_or_assign(name, std::move(value));
}

std::optional<RegistryValues> RegistryTable::OpenKey(RegistryRoot root, std::string_view path) const {
    if (path.empty()) {
        // Every root key exists, even one without keys below it.
        const auto it = keys_.find({root, std::string()});
        return it == keys_.end() ? RegistryValues{} : it->second;
    }
    const auto it = keys_.find({root, Folded(NormaliseKeyPath(path))});
    if (it == keys_.end()) return std::nullopt;
    return it->second;
}

RegistryReader::RegistryReader(const RegistrySource& source) : source_(source) {}

void RegistryReader::SetRootKey(RegistryRoot root) {
    CloseKey();
    root_ = root;
}

bool RegistryReader::OpenKeyReadOnly(std::string_view key) {
    const bool from_root = !key.empty() && key.front() == '\\';
    std::string path = NormaliseKeyPath(key);
    if (!from_root && open_ && !path_.empty()) {
        path = path.empty() ? path_ : path_ + '\\' + path;
    }
    auto values = source_.OpenKey(root_, path);
    if (!values) return false;
    open_ = std::move(values);
    path_ = std::move(path);
    return true;
}

void RegistryReader::CloseKey() {
    open_.reset();
    path_.clear();
}

std::string RegistryReader::ReadString(std::string_view name) const {
    if (!open_) return {};
    const auto it = open_->find(name);
    if (it == open_->end()) return {};
    const std::string& value = it->second;
    return value.substr(0, value.find('\0'));
}

}  // namespace quintrel
