#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quintrel {
namespace {

namespace fs = std::filesystem;

// The most links followed from one name, as the kernel allows (SYMLOOP_MAX).
constexpr int kMaxLinks = 40;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

[[noreturn]] void Fail(const std::string& who, const std::string& what) {
    throw FileWriteError("cannot write " + who + ": " + what);
}

[[noreturn]] void Fail(const std::string& who, const std::string& what, int error) {
    Fail(who, what + ": " + std::strerror(error));
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

fs::path DirectoryOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// Closes a descriptor on every path out.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the outcome; a close interrupted by a signal
    // has still closed the descriptor on Linux.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        const int rc = ::close(fd);
        return (rc != 0 && errno == EINTR) ? 0 : rc;
    }

private:
    int fd_ = -1;
};

// Writing into a pipe or socket whose reader has gone raises SIGPIPE, which
// would end the program. While this lives, the calling thread holds SIGPIPE
// back, so the write fails with EPIPE instead; a SIGPIPE raised meanwhile is
// taken off the thread before the old signal mask comes back.
class SigpipeHeld {
public:
    SigpipeHeld() {
        ::sigemptyset(&pipe_);
        ::sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        ::sigpending(&pending);
        was_pending_ = ::sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_mask_);
    }
    ~SigpipeHeld() {
        sigset_t pending;
        if (!was_pending_ && ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGPIPE) == 1) {
            const struct timespec now {};
            while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_mask_{};
    bool was_pending_ = false;
};

void WriteAll(int fd, std::string_view content, const std::string& who) {
    const SigpipeHeld no_sigpipe;
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(who, "write failed", errno);
        }
        if (n == 0) Fail(who, "write failed: nothing was written");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// A new empty file beside `target`, named ".<target name>.XXXXXX", made with
// O_EXCL so that it never opens an existing file or link, with `mode` less
// the umask; removed again unless Keep() is called.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, mode_t mode, const std::string& who) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const fs::path directory = DirectoryOf(target);
        for (int attempt = 0; attempt < 100; ++attempt) {
            unsigned char random[6] = {};
            if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
                for (unsigned char& r : random) r = static_cast<unsigned char>(attempt * 37 + ::getpid());
            }
            // Appended piece by piece: "." + std::string inserts at the
            // front, which GCC 12 at -O2 warns about (-Wrestrict) for no fault.
            std::string name(1, '.');
            name += target.filename().string();
            name += '.';
            for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
            const std::string candidate = (directory / name).string();
            // The umask applies, as to any new file the user makes.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0) {
                fd_.Reset(fd);
                path_ = candidate;
                return;
            }
            if (errno != EEXIST) Fail(who, "cannot create a temporary file in the directory", errno);
        }
        Fail(who, "cannot create a temporary file in the directory", EEXIST);
    }
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    Descriptor& Fd() { return fd_; }
    const std::string& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    Descriptor fd_;
    std::string path_;
};

// Gives the new file the old one's owner, group and permission bits, as far
// as the process may. Owner and group first: changing them clears the
// set-user-ID and set-group-ID bits, which the mode then sets again where the
// owner was kept.
void KeepOwnerAndMode(int fd, const struct stat& old, const std::string& who) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) Fail(who, "cannot read the new file's attributes", errno);
    bool owner_kept = now.st_uid == old.st_uid;
    bool group_kept = now.st_gid == old.st_gid;
    if (!owner_kept || !group_kept) {
        if (::fchown(fd, old.st_uid, old.st_gid) == 0) {
            owner_kept = group_kept = true;
        } else if (!group_kept && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) {
            group_kept = true;  // a group the user belongs to
        }
    }
    mode_t mode = old.st_mode & 07777;
    if (!owner_kept) mode &= ~static_cast<mode_t>(S_ISUID);
    if (!group_kept) mode &= ~static_cast<mode_t>(S_ISGID);
    if (::fchmod(fd, mode) != 0) Fail(who, "cannot set the permissions", errno);
}

// Makes the rename itself durable; a directory that cannot be flushed
// (some network file systems) does not fail a write that is already in place.
void FlushDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The folder a new file (or the temporary file of a replacement) goes into
// must exist and let the process make files in it.
void CheckFolder(const fs::path& folder, const std::string& who) {
    const std::string name = Quoted(folder.string());
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) Fail(who, "the folder " + name + " does not exist");
        Fail(who, "cannot look at the folder " + name, errno);
    }
    if (!S_ISDIR(st.st_mode)) Fail(who, name + " is not a folder");
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        Fail(who, "no file may be made in the folder " + name, errno);
    }
}

// A regular file the process may not write is not replaced, although the
// folder would let a new file be renamed over it: a read-only file says
// "keep this", as it does to a shell redirection or cp. Root, or a process
// with CAP_DAC_OVERRIDE, may write it and does.
void CheckRegularFileWritable(const std::string& path, const std::string& who) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return;
    const int error = errno;
    if (error == EACCES || error == EPERM) Fail(who, "permission denied (the file is read-only; it was left as it was)");
    Fail(who, "the file may not be written", error);
}

// A device, FIFO or socket found at `path` must let the process write.
void CheckSpecialFileWritable(const std::string& path, const std::string& who) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) Fail(who, "cannot open", errno);
}

// Writes a new regular file at `path` through a temporary file renamed over
// it. `old`, when given, is the regular file there now.
void ReplaceRegularFile(const std::string& path, std::string_view content, const struct stat* old,
                        const std::string& who) {
    CheckFolder(DirectoryOf(path), who);
    if (old != nullptr) CheckRegularFileWritable(path, who);
    // A file that replaces another is readable by its owner only until it
    // has the old one's owner and permissions: a 600 file's new content is
    // never open to others, even for a moment. The permissions are set after
    // the write, which would clear set-user-ID and set-group-ID bits.
    TemporaryFile temp(path, old != nullptr ? 0600 : 0666, who);
    WriteAll(temp.Fd().Get(), content, who);
    if (old != nullptr) KeepOwnerAndMode(temp.Fd().Get(), *old, who);
    if (::fsync(temp.Fd().Get()) != 0) Fail(who, "cannot flush to disk", errno);
    if (temp.Fd().Close() != 0) Fail(who, "cannot close", errno);
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) Fail(who, "cannot replace the file", errno);
    temp.Keep();
    FlushDirectory(DirectoryOf(path));
}

// A Unix domain socket that has a name in the file system; stream sockets
// only, the kind a reader that takes a file's bytes listens on.
int ConnectToSocket(const std::string& path, const std::string& who) {
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) Fail(who, "the socket's name is too long to connect to");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail(who, "cannot make a socket", errno);
    if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(who, "cannot connect to the socket", error);
    }
    return fd;
}

// A socket that the program already holds as standard output or error (what
// /dev/stdout names when the program runs under a service manager, say):
// opening it by name is not possible, writing into a copy of the descriptor is.
int OwnStreamOnSocket(const struct stat& target) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && SameFile(st, target)) return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    }
    return -1;
}

// Writes into the device, FIFO or socket `found` at `path`, leaving the file
// system as it is. `follow`: whether `path` may be reached through links.
void WriteIntoSpecialFile(const std::string& path, std::string_view content, const struct stat& found, bool follow,
                          const std::string& who) {
    Descriptor fd;
    if (S_ISSOCK(found.st_mode)) {
        int own = OwnStreamOnSocket(found);
        fd.Reset(own >= 0 ? own : ConnectToSocket(path, who));
    } else {
        // A FIFO at a name the program chose must have its reader already:
        // a window must not hang waiting for one that never comes.
        const bool no_wait = S_ISFIFO(found.st_mode) && !follow;
        int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
        if (!follow) flags |= O_NOFOLLOW;
        if (no_wait) flags |= O_NONBLOCK;
        int opened = -1;
        do {
            opened = ::open(path.c_str(), flags);
        } while (opened < 0 && errno == EINTR);
        if (opened < 0) {
            if (no_wait && errno == ENXIO) Fail(who, "it is a FIFO that no program is reading");
            Fail(who, "cannot open", errno);
        }
        fd.Reset(opened);
        if (no_wait && ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0) {
            Fail(who, "cannot open", errno);
        }
        // Something put another file under the name between the look and the
        // open: writing into it could overwrite a regular file in place.
        struct stat opened_stat {};
        if (::fstat(fd.Get(), &opened_stat) != 0 || !SameFile(opened_stat, found)) {
            Fail(who, "the file changed while it was being written");
        }
    }
    WriteAll(fd.Get(), content, who);
    if (fd.Close() != 0) Fail(who, "cannot close", errno);
}

// Where the chain of symbolic links starting at `path` ends: a name whose
// last component is not a link (it may not exist). Directory components are
// left as they are; the kernel follows them.
std::string EndOfLinks(const std::string& path, const std::string& who) {
    fs::path current(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current.string();
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
            if (n < 0) Fail(who, "cannot read the symbolic link " + Quoted(current.string()), errno);
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);
        }
        const fs::path next(target);
        current = next.is_absolute() ? next : DirectoryOf(current) / next;
    }
    Fail(who, "too many levels of symbolic links");
}

void WriteUserNamed(const std::string& path, std::string_view content) {
    const std::string who = Quoted(path);
    struct stat found {};
    if (::stat(path.c_str(), &found) == 0) {
        if (S_ISDIR(found.st_mode)) Fail(who, "it is a directory");
        if (!S_ISREG(found.st_mode)) return WriteIntoSpecialFile(path, content, found, true, who);
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && !S_ISLNK(link.st_mode)) {
            return ReplaceRegularFile(path, content, &found, who);
        }
        const std::string target = EndOfLinks(path, who);
        const std::string via = who + " (a link to " + Quoted(target) + ")";
        struct stat at_target {};
        // A link of /proc (what /dev/stdout leads to) can name a file that
        // has no name any more, or one outside this process's view.
        if (::lstat(target.c_str(), &at_target) != 0 || !SameFile(at_target, found)) {
            Fail(via, "the file it links to cannot be reached by its name");
        }
        return ReplaceRegularFile(target, content, &found, via);
    }
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // A link to a file that does not exist yet: the file is made where
        // the link points.
        const std::string target = EndOfLinks(path, who);
        const std::string via = who + " (a link to " + Quoted(target) + ")";
        if (::lstat(target.c_str(), &link) == 0) Fail(via, "the file it links to cannot be reached by its name");
        return ReplaceRegularFile(target, content, nullptr, via);
    }
    // ENOTDIR: a folder of the path is a file; the folder check says which.
    if (error == ENOENT || error == ENOTDIR) return ReplaceRegularFile(path, content, nullptr, who);
    if (error == ELOOP) Fail(who, "too many levels of symbolic links");
    Fail(who, "cannot look at the file", error);
}

void WriteProgramNamed(const std::string& path, std::string_view content) {
    const std::string who = Quoted(path);
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) Fail(who, "cannot look at the file", errno);
        return ReplaceRegularFile(path, content, nullptr, who);
    }
    if (S_ISLNK(found.st_mode)) return ReplaceRegularFile(path, content, nullptr, who);
    if (S_ISDIR(found.st_mode)) Fail(who, "it is a directory");
    if (S_ISREG(found.st_mode)) return ReplaceRegularFile(path, content, &found, who);
    WriteIntoSpecialFile(path, content, found, false, who);
}

// CheckFileWritable for a name the user gave: the same steps as
// WriteUserNamed, looking only.
void CheckUserNamed(const std::string& path) {
    const std::string who = Quoted(path);
    struct stat found {};
    if (::stat(path.c_str(), &found) == 0) {
        if (S_ISDIR(found.st_mode)) Fail(who, "it is a directory");
        if (!S_ISREG(found.st_mode)) return CheckSpecialFileWritable(path, who);
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && !S_ISLNK(link.st_mode)) {
            CheckRegularFileWritable(path, who);
            return CheckFolder(DirectoryOf(path), who);
        }
        const std::string target = EndOfLinks(path, who);
        const std::string via = who + " (a link to " + Quoted(target) + ")";
        CheckRegularFileWritable(target, via);
        return CheckFolder(DirectoryOf(target), via);
    }
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        const std::string target = EndOfLinks(path, who);
        return CheckFolder(DirectoryOf(target), who + " (a link to " + Quoted(target) + ")");
    }
    if (error == ENOENT || error == ENOTDIR) return CheckFolder(DirectoryOf(path), who);
    if (error == ELOOP) Fail(who, "too many levels of symbolic links");
    Fail(who, "cannot look at the file", error);
}

// CheckFileWritable for a name the program chose: the steps of
// WriteProgramNamed, looking only.
void CheckProgramNamed(const std::string& path) {
    const std::string who = Quoted(path);
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) Fail(who, "cannot look at the file", errno);
        return CheckFolder(DirectoryOf(path), who);
    }
    if (S_ISDIR(found.st_mode)) Fail(who, "it is a directory");
    if (S_ISREG(found.st_mode)) CheckRegularFileWritable(path, who);
    if (S_ISREG(found.st_mode) || S_ISLNK(found.st_mode)) return CheckFolder(DirectoryOf(path), who);
    CheckSpecialFileWritable(path, who);
}

}  // namespace

void CheckFileWritable(const std::string& path, FileNaming naming) {
    if (path.empty()) throw FileWriteError("cannot write a file without a name");
    if (naming == FileNaming::User) {
        CheckUserNamed(path);
    } else {
        CheckProgramNamed(path);
    }
}

void WriteFileReplacing(const std::string& path, std::string_view content, FileNaming naming) {
    if (path.empty()) throw FileWriteError("cannot write a file without a name");
    if (naming == FileNaming::User) {
        WriteUserNamed(path, content);
    } else {
        WriteProgramNamed(path, content);
    }
}

bool IsStandardOutput(const std::string& path) {
    struct stat out {};
    struct stat named {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(out, named);
}

}  // namespace quintrel
