/*
 * Tests for WriteFileReplacing, CheckFileWritable and IsStandardOutput, run in a fresh temporary
 * directory for each test. The fixture makes that directory in SetUp and gives the owner full
 * rights again in TearDown, so tests that lock it can still be cleaned away. The parameterised
 * WhatIsThere suite places one kind of node at "target", writes there with user or program naming,
 * and then checks one of four outcomes. Across tests, any name starting with a dot is treated as a
 * leftover temporary file, and every error message must name the path it refuses.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/atomic_file.h"
#include "support/ordinary_user.h"

namespace quintrel {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so embedded NUL bytes and newlines come back exactly as
// written.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary ofstream truncates or creates the file and closes it at the end of the statement,
// so the content is on disk before the next line runs.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Uses lstat, so a symbolic link reports itself, not its target. A failure is recorded and a
// zeroed struct is returned.
struct stat LinkStatus(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

// Short aliases for the rows of the CheckFindsWhatAWriteWouldFailOn table.
constexpr FileNaming kUserNaming = FileNaming::User;
constexpr FileNaming kProgramNaming = FileNaming::Program;

class AtomicFile : public testing::Test {
protected:
    // The process id in the name keeps test binaries that run at the same time apart. remove_all
    // first clears anything an earlier run with the same id left behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quintrel_atomic_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Adds the owner bits back before removing, because a test may leave dir_ read-only and
    // remove_all could not delete entries inside it.
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Counts only the top-level entries of dir_, not the contents of subfolders.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    // No temporary file is left behind.
    void ExpectNoTemporaryFiles() const {
        // Walks every level, so a leftover inside a subfolder is found too.
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
        }
    }
    fs::path dir_;
};

TEST_F(AtomicFile, CreatesAndReplacesLeavingNoTemporaryFiles) {
    const std::string path = (dir_ / "a.jpg").string();
    // The seven-byte string holds a NUL in the middle, which shows the content is written by
    // length, not as a C string.
    WriteFileReplacing(path, std::string("first\0x", 7));
    EXPECT_EQ(Read(path), std::string("first\0x", 7));
    WriteFileReplacing(path, "second");
    EXPECT_EQ(Read(path), "second");
    // One entry after two writes: the replaced file, with no temporary file left beside it.
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFile, AFailedWriteKeepsTheEarlierFileAndSaysWhy) {
    // Root ignores directory permissions, so the read-only-folder part runs only for other users.
    if (::geteuid() != 0) {
        const std::string path = (dir_ / "1.jpg").string();
        WriteFileReplacing(path, "old");
        // With r-x only, no entry can be created in dir_, so the second write cannot put anything
        // new beside the file.
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        try {
            WriteFileReplacing(path, "new");
            ADD_FAILURE() << "write into a read-only directory succeeded";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find("1.jpg"), std::string::npos) << e.what();
        }
        // The failed write must leave the earlier content in place.
        EXPECT_EQ(Read(path), "old");
        fs::permissions(dir_, fs::perms::owner_all);
    }
    // These two cases fail for any user: the parent folder does not exist, or the name is empty.
    EXPECT_THROW(WriteFileReplacing((dir_ / "missing-dir" / "x").string(), "x"), FileWriteError);
    EXPECT_THROW(WriteFileReplacing("", "x"), FileWriteError);
    ExpectNoTemporaryFiles();
}

// A replaced file keeps its permission bits, and its owner and group where
// the process may set them (root may).
TEST_F(AtomicFile, AReplacedFileKeepsItsPermissionsAndOwner) {
    // Only root may chown, so owner and group are set and checked only then.
    const bool root = ::geteuid() == 0;
    // 02750 also carries the set-group-ID bit, which the mask 07777 below keeps in the comparison.
    for (const mode_t mode : {0600, 0640, 0444, 0755, 02750}) {
        // Only root may write a read-only file (AReadOnlyFileIsNeverReplaced).
        if (mode == 0444 && !root) continue;
        for (const FileNaming naming : {FileNaming::Program, FileNaming::User}) {
            // Prints the mode in octal and the naming, so a failure shows which pair it came from.
            SCOPED_TRACE(testing::Message() << std::oct << mode << (naming == FileNaming::User ? " user" : " program"));
            const fs::path path = dir_ / "kept.txt";
            Write(path, "old");
            // chown first: it clears the set-group-ID bit.
            if (root) {
                // The owner and group differ from root's own, so keeping them can be seen after
                // the write.
                ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
            }
            // chmod after chown, so the set-group-ID bit that chown clears is set again before the
            // write.
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            WriteFileReplacing(path.string(), "new", naming);
            const struct stat st = LinkStatus(path);
            EXPECT_EQ(Read(path), "new");
            EXPECT_EQ(st.st_mode & 07777, mode);
            if (root) {
                EXPECT_EQ(st.st_uid, 1234u);
                EXPECT_EQ(st.st_gid, 5678u);
            }
            // Removed so that each pair starts from a freshly written file.
            fs::remove(path);
        }
    }
    // A new file gets 0666 less the umask, as any file the user makes.
    const mode_t mask = ::umask(027);
    // 0666 with the mask 027 removed gives 0640. The old umask is put back before the check so
    // later tests see the usual mask.
    WriteFileReplacing((dir_ / "new.txt").string(), "x");
    ::umask(mask);
    EXPECT_EQ(LinkStatus(dir_ / "new.txt").st_mode & 07777, 0640u);
}

// An ordinary user's read-only file is refused with a message, and stays as
// it was (content, inode, mode), whichever way it is named, as a shell
// redirection or cp refuses it; the check before a long run finds the same.
// A writable file beside it is still replaced, and a file in a folder that
// takes no new files is refused by the check before anything is written.
TEST_F(AtomicFile, AReadOnlyFileIsNeverReplaced) {
    // The body reports by returning one failure line per problem instead of using gtest
    // assertions. The caller checks the returned text through run.failure.
    const test::OrdinaryUserRun run = test::RunAsOrdinaryUser(dir_, [&]() -> std::string {
        std::string failures;
        auto expect = [&failures](bool ok, const std::string& what) {
            if (!ok) failures += what + "\n";
        };
        const fs::path read_only = dir_ / "ro.txt";
        Write(read_only, "precious");
        ::chmod(read_only.c_str(), 0444);
        // A relative link, so it resolves inside dir_ wherever dir_ lies.
        fs::create_symlink("ro.txt", dir_ / "link-to-ro.txt");
        // The inode is kept so that a rename over the file, which would give a new inode, can be
        // told apart from leaving it.
        const ino_t inode = LinkStatus(read_only).st_ino;
        struct Target {
            fs::path path;
            FileNaming naming;
        };
        // The same file is tried under both namings and once through a link the user named.
        for (const Target& target : {Target{read_only, FileNaming::Program}, Target{read_only, FileNaming::User},
                                     Target{dir_ / "link-to-ro.txt", FileNaming::User}}) {
            const std::string name = target.path.filename().string() +
                                     (target.naming == FileNaming::User ? " (user)" : " (program)");
            // The check and the real write must refuse with the same wording.
            for (const bool check_only : {true, false}) {
                std::string message;
                try {
                    if (check_only) {
                        CheckFileWritable(target.path.string(), target.naming);
                    } else {
                        WriteFileReplacing(target.path.string(), "new", target.naming);
                    }
                } catch (const FileWriteError& e) {
                    message = e.what();
                }
                const std::string step = name + (check_only ? ", checked: " : ", written: ");
                expect(message.find("permission denied (the file is read-only; it was left as it was)") !=
                           std::string::npos,
                       step + "no refusal naming the read-only file: \"" + message + "\"");
                expect(message.find(target.path.string()) != std::string::npos, step + "the message names no file");
            }
            expect(Read(read_only) == "precious", name + ": the content changed");
            // If the inode is unchanged, the file was not renamed over.
            expect(LinkStatus(read_only).st_ino == inode, name + ": the file was replaced");
            expect((LinkStatus(read_only).st_mode & 07777) == 0444, name + ": the mode changed");
            expect(fs::is_symlink(dir_ / "link-to-ro.txt"), name + ": the link is gone");
        }

        // A writable file in the same folder must still pass both the check and the write, so the
        // refusal above comes from the file's own mode.
        const fs::path writable = dir_ / "rw.txt";
        Write(writable, "old");
        try {
            CheckFileWritable(writable.string(), FileNaming::User);
            WriteFileReplacing(writable.string(), "new", FileNaming::User);
        } catch (const FileWriteError& e) {
            failures += std::string("a writable file was refused: ") + e.what() + "\n";
        }
        expect(Read(writable) == "new", "the writable file was not replaced");

        // The folder is set to 0555 below. Both an existing file and a new name there must be
        // refused by the check with a message about the folder.
        const fs::path closed = dir_ / "closed";
        fs::create_directory(closed);
        Write(closed / "inside.txt", "old");
        ::chmod(closed.c_str(), 0555);
        for (const char* name : {"inside.txt", "new.txt"}) {
            std::string message;
            try {
                CheckFileWritable((closed / name).string(), FileNaming::User);
            } catch (const FileWriteError& e) {
                message = e.what();
            }
            expect(message.find("no file may be made in the folder \"" + closed.string() + "\"") != std::string::npos,
                   std::string(name) + " in a closed folder: \"" + message + "\"");
        }
        ::chmod(closed.c_str(), 0755);

        // Nothing the check or the writes did may leave a dot-named file anywhere under dir_.
        for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
            expect(entry.path().filename().string().front() != '.', "left behind: " + entry.path().string());
        }
        return failures;
    });
    // When the helper cannot switch to an ordinary user, the test is skipped with its reason
    // instead of failing.
    if (!run.ran) GTEST_SKIP() << "cannot run as an ordinary user: " << run.skipped;
    EXPECT_EQ(run.failure, "");
}

// The look before a long run: the errors a write would certainly end in,
// found without writing anything; what only a write finds out passes.
TEST_F(AtomicFile, CheckFindsWhatAWriteWouldFailOn) {
    // The setup holds a regular file, a folder, two links that point at each other, a link into a
    // missing folder, and a link to the folder.
    Write(dir_ / "file.txt", "old");
    fs::create_directory(dir_ / "folder");
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    fs::create_symlink("missing/x.json", dir_ / "dangling-into-nowhere");
    fs::create_symlink("folder", dir_ / "link-to-folder");
    struct Check {
        std::string name;
        FileNaming naming;
        std::string error;  // part of the message; "" where the check passes
    };
    const std::string d = dir_.string();
    // Program naming replaces a link instead of following it, so a loop or a link to a folder
    // passes there but fails under user naming. /dev/full passes because it fails only when
    // written.
    const Check checks[] = {
        {d + "/new.json", kUserNaming, ""},
        {d + "/file.txt", kUserNaming, ""},
        {d + "/file.txt", kProgramNaming, ""},
        {"/dev/null", kUserNaming, ""},
        {"/dev/full", kUserNaming, ""},  // full only when written
        {d + "/missing/x.json", kUserNaming, "the folder \"" + d + "/missing\" does not exist"},
        {d + "/missing/x.json", kProgramNaming, "the folder \"" + d + "/missing\" does not exist"},
        {d + "/file.txt/x.json", kUserNaming, "\"" + d + "/file.txt\" is not a folder"},
        {d + "/folder", kUserNaming, "it is a directory"},
        {d + "/folder", kProgramNaming, "it is a directory"},
        {d + "/link-to-folder", kUserNaming, "it is a directory"},
        {d + "/link-to-folder", kProgramNaming, ""},  // the link is replaced
        {d + "/loop-a", kUserNaming, "too many levels of symbolic links"},
        {d + "/loop-a", kProgramNaming, ""},  // the link is replaced
        {d + "/dangling-into-nowhere", kUserNaming, "does not exist"},
        {"", kUserNaming, "without a name"},
    };
    // Counted before the checks, so the comparison at the end shows the checks created and removed
    // nothing.
    const std::size_t entries = EntryCount();
    for (const Check& check : checks) {
        SCOPED_TRACE(check.name + (check.naming == kUserNaming ? " (user)" : " (program)"));
        std::string message;
        try {
            CheckFileWritable(check.name, check.naming);
        } catch (const FileWriteError& e) {
            message = e.what();
        }
        // An empty error string means the check must pass with no exception.
        if (check.error.empty()) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find(check.error), std::string::npos) << message;
            // The message must contain both the reason and the name. For the empty name, find("")
            // always succeeds, so only the reason is tested.
            EXPECT_NE(message.find(check.name), std::string::npos) << message;
        }
    }
    EXPECT_EQ(EntryCount(), entries) << "the check made or removed a file";
    EXPECT_EQ(Read(dir_ / "file.txt"), "old");
}

// What lies at the name before the write.
enum class Planted {
    Nothing,
    RegularFile,
    Directory,
    LinkToRegularFile,    // "target" -> "victim.txt"
    ChainOfLinks,         // "target" -> "links/second" -> "../victim.txt"
    DanglingLink,         // "target" -> "victim.txt", which does not exist
    LinkToDirectory,
    Fifo,                 // with a reader
    FifoWithoutReader,
    FifoReaderLeaves,     // the reader opens it and closes it at once
    Socket,               // a Unix stream socket with a listener
    NullDevice,           // character device 1,3
    FullDevice,           // character device 1,7: every write fails with ENOSPC
    LinkToNullDevice,
    BlockDevice,          // a loop device number no loop device answers
};

// The result expected from one write, checked after it in IsWrittenAsItsKindRequires.
enum class Outcome {
    ReplacedAtName,     // "target" is a regular file with the new content; "victim.txt" untouched
    ReplacedAtLinkEnd,  // "victim.txt" has the new content; the links are still links
    WrittenInto,        // the reader received the content; the node is still what it was
    Refused,            // FileWriteError; what was there is still there
};

// One row of kCases; name also becomes the test's name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct Case {
    const char* name;
    Planted planted;
    FileNaming naming;
    Outcome outcome;
};

// Lets gtest print a Case by its name in failure output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WhatIsThere : public AtomicFile, public testing::WithParamInterface<Case> {
protected:
    // Makes a device node; nullopt with the reason when this process may not.
    std::optional<std::string> MakeDevice(const fs::path& path, mode_t type, unsigned major, unsigned minor) {
        // mknod needs privilege for device nodes, so unprivileged runs get a reason and the case
        // is skipped.
        if (::mknod(path.c_str(), type | 0666, makedev(major, minor)) != 0) {
            return "cannot make device nodes here (" + std::string(std::strerror(errno)) +
                   "): the device cases run as root, as in CI";
        }
        // A character device is opened once to find a mount that refuses devices. The block node
        // is not opened, since no device answers it.
        if (type == S_IFCHR) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                return "the file system of " + dir_.string() + " does not let devices be opened (" +
                       std::strerror(errno) + "), mounted nodev?";
            }
            ::close(fd);
        }
        // nullopt means the node exists and can be used.
        return std::nullopt;
    }
};

// Short enough to fit in a pipe in one go, which the Fifo case relies on.
const std::string kContent = "CPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n";

TEST_P(WhatIsThere, IsWrittenAsItsKindRequires) {
    const Case& c = GetParam();
    const fs::path target = dir_ / "target";
    const fs::path victim = dir_ / "victim.txt";
    // A copy, because the FifoReaderLeaves case replaces it with a much larger buffer.
    std::string content = kContent;
    std::optional<std::thread> reader;
    std::string received;
    // -1 means no socket was made. Both descriptors are closed after the write only when set.
    int listener = -1;
    int fifo_reader = -1;

    switch (c.planted) {
        case Planted::Nothing:
            break;
        case Planted::RegularFile:
            Write(target, "old");
            break;
        case Planted::Directory:
            fs::create_directory(target);
            break;
        case Planted::LinkToRegularFile:
            Write(victim, "precious");
            fs::create_symlink("victim.txt", target);
            break;
        case Planted::ChainOfLinks:
            Write(victim, "precious");
            fs::create_directory(dir_ / "links");
            fs::create_symlink("../victim.txt", dir_ / "links" / "second");
            fs::create_symlink("links/second", target);
            break;
        case Planted::DanglingLink:
            fs::create_symlink("victim.txt", target);
            break;
        case Planted::LinkToDirectory:
            fs::create_directory(dir_ / "folder");
            fs::create_symlink("folder", target);
            break;
        case Planted::Fifo:
        case Planted::FifoWithoutReader:
        case Planted::FifoReaderLeaves:
            ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0) << std::strerror(errno);
            if (c.planted == Planted::Fifo) {
                // The reader is there before the write; what is written fits in the pipe.
                fifo_reader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                ASSERT_GE(fifo_reader, 0) << std::strerror(errno);
            } else if (c.planted == Planted::FifoReaderLeaves) {
                // More than a pipe holds, so the writer is still writing when the reader is gone.
                content.assign(4 << 20, 'x');
                // The reader's open waits for the writer, then closes at once, so the write cannot
                // finish and the case expects a refusal.
                reader.emplace([&] { ::close(::open(target.c_str(), O_RDONLY | O_CLOEXEC)); });
            }
            break;
        case Planted::Socket: {
            listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            struct sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // Checks the path fits in sun_path, including its terminating NUL, before the strcpy.
            ASSERT_LT(target.string().size(), sizeof address.sun_path);
            std::strcpy(address.sun_path, target.c_str());
            ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
            ASSERT_EQ(::listen(listener, 1), 0);
            reader.emplace([&] {
                // A writer that never connects must not hang the test.
                struct pollfd waiting {listener, POLLIN, 0};
                // Waits up to 10,000 ms for a connection, then gives up, leaving received empty.
                if (::poll(&waiting, 1, 10000) != 1) return;
                const int fd = ::accept(listener, nullptr, nullptr);
                char buffer[4096];
                // Reads until the writer closes the connection, so received holds everything that
                // was sent.
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
                ::close(fd);
            });
            break;
        }
        case Planted::NullDevice:
        case Planted::FullDevice:
        case Planted::LinkToNullDevice:
        case Planted::BlockDevice: {
            // For LinkToNullDevice the device lives at "null" and target becomes a link to it.
            // Every other device case puts the node at target itself.
            const fs::path node = c.planted == Planted::LinkToNullDevice ? dir_ / "null" : target;
            const auto why_not = c.planted == Planted::BlockDevice
                                     ? MakeDevice(node, S_IFBLK, 7, 250)
                                     : MakeDevice(node, S_IFCHR, 1, c.planted == Planted::FullDevice ? 7 : 3);
            if (why_not) GTEST_SKIP() << *why_not;
            if (c.planted == Planted::LinkToNullDevice) fs::create_symlink("null", target);
            break;
        }
    }
    // Left zeroed for Nothing. Its fields are compared only in the WrittenInto and Refused
    // outcomes, which no Nothing row uses.
    struct stat before {};
    if (c.planted != Planted::Nothing) before = LinkStatus(target);

    bool refused = false;
    try {
        WriteFileReplacing(target.string(), content, c.naming);
    } catch (const FileWriteError& e) {
        refused = true;
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
    // Joined before received is read, and before the listener the thread polls is closed.
    if (reader) reader->join();
    if (listener >= 0) ::close(listener);
    if (fifo_reader >= 0) {
        char buffer[4096];
        // Drains what the write left in the FIFO. The loop stops at end of input once no writer
        // holds it open.
        for (ssize_t n; (n = ::read(fifo_reader, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
        ::close(fifo_reader);
    }

    EXPECT_EQ(refused, c.outcome == Outcome::Refused);
    // Only these two kinds place a victim.txt holding "precious" behind the link.
    const bool victim_planted = c.planted == Planted::LinkToRegularFile || c.planted == Planted::ChainOfLinks;
    switch (c.outcome) {
        case Outcome::ReplacedAtName:
            EXPECT_TRUE(S_ISREG(LinkStatus(target).st_mode));
            EXPECT_EQ(Read(target), content);
            if (victim_planted) {
                // The link was replaced, not followed, so the file it pointed at keeps its
                // content.
                EXPECT_EQ(Read(victim), "precious");
            }
            if (c.planted == Planted::DanglingLink) {
                // A dangling link replaced at its name must not create the file it pointed to.
                EXPECT_FALSE(fs::exists(victim));
            }
            if (c.planted == Planted::LinkToNullDevice) {
                // Replacing the link must leave the device node behind it in place.
                EXPECT_TRUE(S_ISCHR(LinkStatus(dir_ / "null").st_mode));
            }
            break;
        case Outcome::ReplacedAtLinkEnd:
            EXPECT_TRUE(S_ISLNK(LinkStatus(target).st_mode));
            // In a chain, the middle link must stay a link too. Only the file at the end is
            // replaced.
            if (c.planted == Planted::ChainOfLinks) {
                EXPECT_TRUE(S_ISLNK(LinkStatus(dir_ / "links" / "second").st_mode));
            }
            EXPECT_TRUE(S_ISREG(LinkStatus(victim).st_mode));
            EXPECT_EQ(Read(victim), content);
            break;
        case Outcome::WrittenInto: {
            const struct stat after = LinkStatus(target);
            // The same inode and mode show the node was written through, not renamed over.
            EXPECT_EQ(after.st_ino, before.st_ino) << "the node was replaced";
            EXPECT_EQ(after.st_mode, before.st_mode);
            if (c.planted == Planted::LinkToNullDevice) {
                EXPECT_TRUE(S_ISCHR(LinkStatus(dir_ / "null").st_mode));
            }
            // Only the FIFO and socket cases have a reader to compare with. A device keeps nothing
            // to read back.
            if (reader || fifo_reader >= 0) {
                EXPECT_EQ(received, content);
            }
            break;
        }
        case Outcome::Refused: {
            const struct stat after = LinkStatus(target);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the node was replaced";
            EXPECT_EQ(after.st_mode, before.st_mode);
            break;
        }
    }
    ExpectNoTemporaryFiles();
}

using enum Planted;
using enum Outcome;
// Short aliases that keep the rows of kCases on one line each.
constexpr FileNaming kProgram = FileNaming::Program;
constexpr FileNaming kUser = FileNaming::User;

const Case kCases[] = {
    {"ProgramNameNew", Nothing, kProgram, ReplacedAtName},
    {"UserNameNew", Nothing, kUser, ReplacedAtName},
    {"ProgramNameRegularFile", RegularFile, kProgram, ReplacedAtName},
    {"UserNameRegularFile", RegularFile, kUser, ReplacedAtName},
    {"ProgramNameDirectory", Directory, kProgram, Refused},
    {"UserNameDirectory", Directory, kUser, Refused},
    {"UserNameLinkToDirectory", LinkToDirectory, kUser, Refused},
    // A link planted at a fixed name is replaced, never followed.
    {"ProgramNameLinkIsReplaced", LinkToRegularFile, kProgram, ReplacedAtName},
    {"ProgramNameDanglingLinkIsReplaced", DanglingLink, kProgram, ReplacedAtName},
    {"ProgramNameLinkToDirectoryIsReplaced", LinkToDirectory, kProgram, ReplacedAtName},
    // A link the user named is followed; the file at its end is replaced beside it.
    {"UserNameLinkIsFollowed", LinkToRegularFile, kUser, ReplacedAtLinkEnd},
    {"UserNameChainOfLinksIsFollowed", ChainOfLinks, kUser, ReplacedAtLinkEnd},
    {"UserNameDanglingLinkMakesItsFile", DanglingLink, kUser, ReplacedAtLinkEnd},
    // Devices, FIFOs and sockets are written into, never renamed over.
    {"ProgramNameFifo", Fifo, kProgram, WrittenInto},
    {"UserNameFifo", Fifo, kUser, WrittenInto},
    {"ProgramNameFifoWithoutReaderDoesNotWait", FifoWithoutReader, kProgram, Refused},
    {"UserNameFifoWhoseReaderLeaves", FifoReaderLeaves, kUser, Refused},
    {"ProgramNameSocket", Socket, kProgram, WrittenInto},
    {"UserNameSocket", Socket, kUser, WrittenInto},
    {"ProgramNameNullDevice", NullDevice, kProgram, WrittenInto},
    {"UserNameNullDevice", NullDevice, kUser, WrittenInto},
    {"UserNameFullDeviceFails", FullDevice, kUser, Refused},
    {"UserNameBlockDeviceWithoutMedium", BlockDevice, kUser, Refused},
    {"UserNameLinkToNullDevice", LinkToNullDevice, kUser, WrittenInto},
    {"ProgramNameLinkToNullDeviceIsReplaced", LinkToNullDevice, kProgram, ReplacedAtName},
};

// Each case's name becomes its test name, so names must stay unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WhatIsThere, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// /dev/stdout is a link into /proc that leads to whatever standard output
// is; a pipe there is written into and stays the pipe it was.
TEST_F(AtomicFile, DevStdoutOnAPipeIsWrittenInto) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    // The real standard output is saved so it can be put back after the write.
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    // Standard output now points into the pipe. Closing the spare write end leaves fd 1 as its
    // only writer, so the reader reaches end of input once fd 1 is restored.
    ASSERT_GE(::dup2(pipe_fds[1], STDOUT_FILENO), 0);
    ::close(pipe_fds[1]);
    std::string received;
    // Reads while the write runs, so a full pipe cannot stall the writer.
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    });
    bool standard_output = false;
    try {
        // Asked while fd 1 is the pipe, so /dev/stdout must be recognised as standard output.
        standard_output = IsStandardOutput("/dev/stdout");
        WriteFileReplacing("/dev/stdout", kContent, FileNaming::User);
    } catch (const FileWriteError& e) {
        ADD_FAILURE() << e.what();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // Joined only after fd 1 is restored, because until then the reader would not see end of
    // input.
    reader.join();
    ::close(pipe_fds[0]);
    EXPECT_TRUE(standard_output);
    EXPECT_EQ(received, kContent);
    // /dev/stdout must still be a link: the content went into the pipe, not into a file put in its
    // place.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("/dev/stdout")));
    // A plain path in dir_ is not standard output.
    EXPECT_FALSE(IsStandardOutput((dir_ / "elsewhere").string()));
}

}  // namespace
}  // namespace quintrel
