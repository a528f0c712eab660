#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace quintrel {
namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& what, int error) {
    throw FileWriteError("cannot write \"" + path + "\": " + what + ": " + std::strerror(error));
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int& Fd() { return fd_; }
    std::string& Path() { return path_; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

void WriteFileReplacing(const std::string& path, std::string_view content) {
    if (path.empty()) throw FileWriteError("cannot write a file without a name");
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();

    TemporaryFile temp("");
    // mkstemp creates the file with O_EXCL: it never opens an existing file or link.
    temp.Fd() = ::mkstemp(pattern.data());
    if (temp.Fd() < 0) Fail(path, "cannot create a temporary file in the directory", errno);
    temp.Path() = pattern;
    // mkstemp gives 0600; a saved picture or page should be readable like any file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(temp.Fd(), 0666 & ~mask) != 0) Fail(path, "cannot set permissions", errno);

    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(temp.Fd(), data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(path, "write failed", errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(temp.Fd()) != 0) Fail(path, "cannot flush to disk", errno);
    const int fd = temp.Fd();
    temp.Fd() = -1;
    if (::close(fd) != 0) Fail(path, "cannot close", errno);
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) Fail(path, "cannot replace the file", errno);
    temp.Keep();
}

}  // namespace quintrel
