// The user's decimal separator: from the locale the environment names, in the
// program's 8-bit character set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <random>
#include <utility>
#include <vector>

#include "platform/locale.h"

namespace quintrel {
namespace {

TEST(DecimalSeparatorFromRadix, OneWindows1252Character) {
    EXPECT_EQ(DecimalSeparatorFromRadix("."), '.');
    EXPECT_EQ(DecimalSeparatorFromRadix(","), ',');
    EXPECT_EQ(DecimalSeparatorFromRadix("\xB7"), '\xB7');      // a one-byte locale character set
    EXPECT_EQ(DecimalSeparatorFromRadix("\xC2\xB7"), '\xB7');  // U+00B7 in UTF-8
    EXPECT_EQ(DecimalSeparatorFromRadix("\xD9\xAB"), '.');     // U+066B, not in Windows-1252
    EXPECT_EQ(DecimalSeparatorFromRadix(""), '.');
    EXPECT_EQ(DecimalSeparatorFromRadix(",,"), '.');
    EXPECT_EQ(DecimalSeparatorFromRadix("\xE2\x80"), '.');     // a cut UTF-8 sequence
}

// Sets environment variables for its lifetime and restores them after.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value) {
        Remember(name);
        setenv(name, value.c_str(), 1);
    }
    void Unset(const char* name) {
        Remember(name);
        unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    void Remember(const char* name) {
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserDecimalSeparator, PointWhereTheEnvironmentNamesNoUsableLocale) {
    ScopedEnvironment env;
    env.Unset("LC_ALL");
    env.Unset("LC_NUMERIC");
    env.Set("LANG", "C");
    EXPECT_EQ(UserDecimalSeparator(), '.');
    env.Set("LC_ALL", "xx_NOWHERE.UTF-8");  // not installed
    EXPECT_EQ(UserDecimalSeparator(), '.');
}

TEST(UserDecimalSeparator, CommaOfAGermanNumberFormat) {
    // A German locale compiled into a private directory, so that the test
    // does not depend on the locales installed on the machine.
    const std::filesystem::path sources = "/usr/share/i18n/locales/de_DE";
    if (!std::filesystem::exists(sources) || std::system("command -v localedef >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "localedef or the locale sources (Debian package locales) are missing";
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quintrel-locale-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    const int built = std::system(command.c_str());

    ScopedEnvironment env;
    env.Set("LOCPATH", dir.string());
    env.Unset("LC_ALL");
    env.Set("LANG", "C");
    env.Set("LC_NUMERIC", "de_DE.UTF-8");
    const char numeric_only = UserDecimalSeparator();
    env.Unset("LC_NUMERIC");
    const char language_only = UserDecimalSeparator();
    env.Set("LANG", "de_DE.UTF-8");
    env.Set("LC_ALL", "C");  // LC_ALL wins over LANG
    const char overridden = UserDecimalSeparator();
    std::filesystem::remove_all(dir);

    ASSERT_EQ(built, 0) << command;
    EXPECT_EQ(numeric_only, ',');
    EXPECT_EQ(language_only, '.');
    EXPECT_EQ(overridden, '.');
}

}  // namespace
}  // namespace quintrel
