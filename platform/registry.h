// A read-only registry: keys below a root, each holding named string values.
//
// The program reads a few facts from the Windows registry by key and value
// name. On Linux those names are answered from Linux sources (LinuxSystem in
// platform/system.h); a key that has no Linux source does not exist, so its
// values read as empty texts. Keys are never created and nothing is written.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quintrel {

enum class RegistryRoot {
    LocalMachine,   // HKEY_LOCAL_MACHINE
    CurrentConfig,  // HKEY_CURRENT_CONFIG
    CurrentUser,    // HKEY_CURRENT_USER
};

// Orders names as the registry compares them: ASCII letters without case.
struct RegistryNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using RegistryValues = std::map<std::string, std::string, RegistryNameLess>;

// Where the keys come from.
class RegistrySource {
public:
    virtual ~RegistrySource() = default;
    // The string values of the key at `path` below `root`, or nothing when
    // that key does not exist. `path` is normalised: components separated by
    // single backslashes, none empty, no leading or trailing backslash; the
    // empty path is the root key itself. Names compare without case.
    virtual std::optional<RegistryValues> OpenKey(RegistryRoot root, std::string_view path) const = 0;
};

// A source holding a fixed set of keys. Every ancestor of a key exists too
// (without values), as does each root key.
class RegistryTable final : public RegistrySource {
public:
    // `path` may be written with leading, trailing or doubled backslashes.
    void AddKey(RegistryRoot root, std::string_view path, RegistryValues values = {});
    std::optional<RegistryValues> OpenKey(RegistryRoot root, std::string_view path) const override;

private:
    // Keyed by root and the path in lower case.
    std::map<std::pair<RegistryRoot, std::string>, RegistryValues> keys_;
};

// Splits and rejoins a key name: "\SOFTWARE\\Microsoft\" -> "SOFTWARE\Microsoft".
std::string NormaliseKeyPath(std::string_view path);

// The registry reader the program uses: set a root, open a key, read string
// values. The root starts as HKEY_CURRENT_USER, like the toolkit's reader.
class RegistryReader {
public:
    explicit RegistryReader(const RegistrySource& source);

    // Closes the open key and selects another root.
    void SetRootKey(RegistryRoot root);
    // Opens an existing key; never creates one. A name with a leading
    // backslash is taken from the root, any other name relative to the key
    // that is open (from the root when none is). When the key does not exist
    // the result is false and the open key stays as it was.
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    bool KeyIsOpen() const { return open_.has_value(); }
    // The path of the open key below the root (empty for the root itself).
    const std::string& CurrentPath() const { return path_; }
    // The string value `name` of the open key, up to its first zero byte;
    // the empty text when no key is open or the value does not exist.
    std::string ReadString(std::string_view name) const;

private:
    const RegistrySource& source_;
    RegistryRoot root_ = RegistryRoot::CurrentUser;
    std::string path_;
    std::optional<RegistryValues> open_;
};

// The key the processor page and the system information read the product
// name and build from on Windows NT, and on Linux.
inline constexpr std::string_view kNtCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\";

}  // namespace quintrel
