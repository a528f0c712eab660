#include "platform/os_release.h"

#include <system_error>

#include "text/ansi_text.h"
#include "platform/text_file.h"

namespace quintrel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsName(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool IsShellEscapable(char c) { return c == '"' || c == '\\' || c == '$' || c == '`'; }

// The value of one assignment, or nothing when it is malformed.
std::optional<std::string> ParseValue(std::string_view v) {
    std::string out;
    if (v.empty()) return out;
    if (v.front() == '"') {
        std::size_t i = 1;
        for (; i < v.size() && v[i] != '"'; ++i) {
            if (v[i] == '\\' && i + 1 < v.size() && IsShellEscapable(v[i + 1])) ++i;
            out += v[i];
        }
        if (i >= v.size() || i + 1 != v.size()) return std::nullopt;  // unterminated, or text after it
        return out;
    }
    if (v.front() == '\'') {
        const std::size_t close = v.find('\'', 1);
        if (close == std::string_view::npos || close + 1 != v.size()) return std::nullopt;
        return std::string(v.substr(1, close - 1));
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '\\') {
            if (i + 1 >= v.size()) return std::nullopt;
            out += v[++i];
        } else if (IsBlank(c) || c == '"' || c == '\'') {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::map<std::string, std::string> ParseOsRelease(std::string_view text) {
    std::map<std::string, std::string> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !IsName(line.substr(0, eq))) continue;
        if (auto value = ParseValue(line.substr(eq + 1))) {
            values[std::string(line.substr(0, eq))] = std::move(*value);
        }
    }
    return values;
}

std::optional<std::string> OsReleaseProductName(const std::filesystem::path& root) {
    // The file under /etc wins whenever it exists, even when it cannot be read.
    std::filesystem::path file = UnderRoot(root, "/etc/os-release");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) file = UnderRoot(root, "/usr/lib/os-release");
    const auto text = ReadTextFile(file, 64 * 1024);
    if (!text) return std::nullopt;
    const auto values = ParseOsRelease(*text);
    for (const char* name : {"PRETTY_NAME", "NAME"}) {
        const auto it = values.find(name);
        if (it != values.end() && !it->second.empty()) return Utf8ToWindows1252(it->second);
    }
    return std::nullopt;
}

}  // namespace quintrel
