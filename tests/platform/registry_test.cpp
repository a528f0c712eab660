/*
 * Checks RegistryReader against an in-memory RegistryTable. Keys are stored per root under
 * backslash paths. The reader opens them by names that ignore case, either relative to the open
 * key or from the root, and reads string values that stop at their first zero byte. A failed open
 * keeps the previous key, and SetRootKey closes whatever is open, so a root is chosen before keys
 * and keys before values.
 */
#include <gtest/gtest.h>

#include "platform/registry.h"

namespace quintrel {
namespace {

// The first path has leading and trailing backslashes so AddKey gets an unnormalised name. Cut is
// built with an explicit length of 5 because a plain literal would stop at its zero byte.
RegistryTable SampleTable() {
    RegistryTable t;
    t.AddKey(RegistryRoot::LocalMachine, "\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\",
             {{"ProductName", "Example OS"}, {"CurrentBuildNumber", "2600"}, {"Cut", std::string("ab\0cd", 5)}});
    t.AddKey(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\DirectX", {{"Version", "4.09.00.0904"}});
    t.AddKey(RegistryRoot::CurrentConfig, "Display\\Settings", {{"Resolution", "1024,768"}});
    return t;
}

TEST(Registry, KeysAndValuesThatExistAndThatDoNot) {
    const RegistryTable table = SampleTable();
    RegistryReader r(table);
    r.SetRootKey(RegistryRoot::LocalMachine);

    EXPECT_TRUE(r.OpenKeyReadOnly("\\software\\MICROSOFT\\windows nt\\currentversion")) << "names ignore case";
    EXPECT_EQ(r.ReadString("productname"), "Example OS");
    EXPECT_EQ(r.ReadString("RegisteredOwner"), "") << "a missing value reads empty";
    EXPECT_EQ(r.ReadString("Cut"), "ab") << "a value ends at its first zero byte";

    EXPECT_FALSE(r.OpenKeyReadOnly("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    // The open key keeps the normalised name it was asked by, not the stored spelling: no leading
    // backslash, and the case as typed.
    EXPECT_EQ(r.CurrentPath(), "software\\MICROSOFT\\windows nt\\currentversion")
        << "a failed open leaves the open key as it was";
    EXPECT_EQ(r.ReadString("CurrentBuildNumber"), "2600");

    EXPECT_TRUE(r.OpenKeyReadOnly("\\SOFTWARE\\Microsoft")) << "an ancestor of a key exists";
    // Microsoft exists only as the ancestor of DirectX and the NT key, so it has no values of its
    // own.
    EXPECT_EQ(r.ReadString("ProductName"), "");
    EXPECT_TRUE(r.OpenKeyReadOnly("DirectX")) << "relative to the open key";
    EXPECT_EQ(r.CurrentPath(), "SOFTWARE\\Microsoft\\DirectX");
    EXPECT_EQ(r.ReadString("Version"), "4.09.00.0904");
    EXPECT_FALSE(r.OpenKeyReadOnly("SOFTWARE")) << "no SOFTWARE below DirectX";
    EXPECT_TRUE(r.OpenKeyReadOnly("\\SOFTWARE")) << "a leading backslash starts at the root";

    EXPECT_TRUE(r.OpenKeyReadOnly("")) << "the empty name relative to a key is that key";
    EXPECT_EQ(r.CurrentPath(), "SOFTWARE");
    r.CloseKey();
    EXPECT_TRUE(r.OpenKeyReadOnly("")) << "with no key open, the empty name is the root key itself";
    EXPECT_EQ(r.CurrentPath(), "");
    EXPECT_EQ(r.ReadString("RegisteredOwner"), "");

    r.SetRootKey(RegistryRoot::CurrentConfig);
    EXPECT_FALSE(r.KeyIsOpen()) << "a new root closes the open key";
    EXPECT_EQ(r.ReadString("Version"), "");
    EXPECT_FALSE(r.OpenKeyReadOnly("SOFTWARE\\Microsoft\\DirectX")) << "keys belong to their root";
    EXPECT_TRUE(r.OpenKeyReadOnly("Display\\Settings"));
    EXPECT_EQ(r.ReadString("Resolution"), "1024,768");
    EXPECT_FALSE(r.OpenKeyReadOnly("\\Display\\Settings\\Deeper"));
}

// There is no SetRootKey call here: the reader's starting root still opens with the empty name,
// even over a table with no keys.
TEST(Registry, RootKeysExistWithoutKeysBelowThem) {
    const RegistryTable empty;
    RegistryReader r(empty);
    EXPECT_TRUE(r.OpenKeyReadOnly(""));
    EXPECT_FALSE(r.OpenKeyReadOnly("Display"));
    EXPECT_EQ(r.ReadString("anything"), "");
}

// Leading and trailing separators are dropped and doubled ones collapse, so a lone backslash
// becomes the empty root path.
TEST(Registry, KeyNamesAreNormalised) {
    EXPECT_EQ(NormaliseKeyPath("\\SOFTWARE\\\\Microsoft\\"), "SOFTWARE\\Microsoft");
    EXPECT_EQ(NormaliseKeyPath("\\"), "");
    EXPECT_EQ(NormaliseKeyPath(kNtCurrentVersionKey), "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
}

}  // namespace
}  // namespace quintrel
