#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quintrel_atomic_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
};

TEST_F(AtomicFile, CreatesAndReplacesLeavingNoTemporaryFiles) {
    const std::string path = (dir_ / "a.jpg").string();
    WriteFileReplacing(path, std::string("first\0x", 7));
    EXPECT_EQ(Read(path), std::string("first\0x", 7));
    WriteFileReplacing(path, "second");
    EXPECT_EQ(Read(path), "second");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFile, ASymbolicLinkUnderTheNameIsReplacedNotFollowed) {
    const fs::path victim = dir_ / "victim.txt";
    { std::ofstream(victim) << "precious"; }
    const fs::path link = dir_ / "report.htm";
    fs::create_symlink(victim, link);
    WriteFileReplacing(link.string(), "page");
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(Read(link), "page");
}

TEST_F(AtomicFile, AFailedWriteKeepsTheEarlierFileAndSaysWhy) {
    if (::geteuid() == 0) {
        // Root ignores directory permissions; a directory in the file's place fails for everyone.
        fs::create_directory(dir_ / "1.jpg");
        EXPECT_THROW(WriteFileReplacing((dir_ / "1.jpg").string(), "x"), FileWriteError);
        EXPECT_TRUE(fs::is_directory(dir_ / "1.jpg"));
    } else {
        const std::string path = (dir_ / "1.jpg").string();
        WriteFileReplacing(path, "old");
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        try {
            WriteFileReplacing(path, "new");
            ADD_FAILURE() << "write into a read-only directory succeeded";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find("1.jpg"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Read(path), "old");
    }
    EXPECT_THROW(WriteFileReplacing((dir_ / "missing-dir" / "x").string(), "x"), FileWriteError);
    EXPECT_THROW(WriteFileReplacing("", "x"), FileWriteError);
    // No temporary file is left behind by any failure.
    for (const auto& e : fs::directory_iterator(dir_)) {
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
    }
}

}  // namespace
}  // namespace quintrel
