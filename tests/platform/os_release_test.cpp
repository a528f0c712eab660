#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "text/ansi_text.h"
#include "platform/os_release.h"
#include "support/fixtures.h"

namespace quintrel {
namespace {

TEST(OsRelease, ProductNameOfEachSystemTree) {
    struct Case {
        const char* tree;
        std::optional<std::string> name;
    } cases[] = {
        {"debian", "Debian GNU/Linux 12 (bookworm)"},  // quoted; /etc wins over /usr/lib
        {"old-kernel", "Minimal Linux 1.0"},           // only /usr/lib; unquoted with escaped blanks
        {"single-quoted", "Fa\xE7" "ade OS \x80 ? 1.0"},  // UTF-8 to Windows-1252
        {"name-only", "Example \"Quoted\" Linux"},     // empty PRETTY_NAME falls back to NAME
        {"malformed", "Fallback Linux"},                // no PRETTY_NAME line is well formed
        {"no-name", std::nullopt},
        {"missing", std::nullopt},                      // no such tree at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsReleaseProductName(test::DataPath("linux/") / c.tree), c.name) << c.tree;
    }
}

TEST(OsRelease, AnUnreadableEtcFileIsNotReplacedByTheUsrLibFile) {
    const auto root = std::filesystem::temp_directory_path() / "quintrel_os_release_test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "etc/os-release");  // a directory, not a file
    std::filesystem::create_directories(root / "usr/lib");
    std::ofstream(root / "usr/lib/os-release") << "NAME=Other\n";
    EXPECT_EQ(OsReleaseProductName(root), std::nullopt);
    // A dangling link counts as no file: the one below /usr/lib is read.
    std::filesystem::remove_all(root / "etc/os-release");
    std::filesystem::create_symlink(root / "etc/nothing-here", root / "etc/os-release");
    EXPECT_EQ(OsReleaseProductName(root), "Other");
    std::filesystem::remove_all(root);
}

TEST(OsRelease, ParsesTheShellAssignmentForms) {
    const auto v = ParseOsRelease(
        "# comment\n"
        "\n"
        "A=plain\n"
        "B=\"double \\\"quoted\\\" \\$x \\\\ \\n\"\n"
        "C='single \\ \"kept\"'\n"
        "D=escaped\\ blank\n"
        "E=\n"
        "  F = \"blanks around are not allowed\"\n"
        "G=\"text\" after\n"
        "H='unterminated\n"
        "I=two words\n"
        "J=a\"b\n"
        "A=later wins\n"
        "K=\"crlf\"\r\n"
        "no assignment\n"
        "=no name\n");
    const std::map<std::string, std::string> expected = {
        {"A", "plain"},
        {"B", "double \"quoted\" $x \\ \\n"},
        {"C", "single \\ \"kept\""},
        {"D", "escaped blank"},
        {"E", ""},
        {"K", "crlf"},
    };
    EXPECT_EQ(v, expected);
}

TEST(AnsiText, Utf8BecomesWindows1252) {
    struct Case {
        const char* utf8;
        const char* ansi;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"\xC2\xB5s", "\xB5s"},               // the micro sign the program uses
        {"\xE2\x82\xAC \xC5\xBD \xE2\x84\xA2", "\x80 \x8E \x99"},  // code points of 80h-9Fh
        {"\xE6\x97\xA5\xF0\x9F\x98\x80", "??"},  // outside the code page
        {"a\xFF" "b", "a?b"},                  // invalid byte
        {"a\xC3", "a?"},                       // truncated sequence
        {"\xC0\xAF", "??"},                    // overlong form
        {"\xED\xA0\x80", "???"},               // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.ansi) << c.utf8;
}

}  // namespace
}  // namespace quintrel
