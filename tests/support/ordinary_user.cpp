#include "support/ordinary_user.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace quintrel::test {
namespace {

constexpr int kRanClean = 0;
constexpr int kFound = 1;
constexpr int kCouldNotDrop = 77;

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Becomes "nobody" (65534 where the user database has no such entry), giving
// it `folder` first. Returns "" or why it could not.
std::string DropRoot(const std::filesystem::path& folder) {
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const struct passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        ::lchown(it->path().c_str(), uid, gid);
    }
    if (::lchown(folder.c_str(), uid, gid) != 0) return "cannot give the folder to nobody: " + std::string(std::strerror(errno));
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) {
        return "cannot become the user nobody: " + std::string(std::strerror(errno));
    }
    if (::geteuid() == 0) return "still root after setresuid";
    return "";
}

}  // namespace

OrdinaryUserRun RunAsOrdinaryUser(const std::filesystem::path& folder, const std::function<std::string()>& check) {
    OrdinaryUserRun run;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        run.skipped = "no pipe: " + std::string(std::strerror(errno));
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        run.skipped = "cannot fork: " + std::string(std::strerror(errno));
        return run;
    }
    if (child == 0) {
        ::close(pipe_fds[0]);
        if (::geteuid() == 0) {
            const std::string why_not = DropRoot(folder);
            if (!why_not.empty()) {
                WriteAll(pipe_fds[1], why_not);
                ::_exit(kCouldNotDrop);
            }
        }
        std::string failure;
        try {
            failure = check();
        } catch (const std::exception& e) {
            failure = std::string("exception: ") + e.what();
        } catch (...) {
            failure = "an exception that is not a std::exception";
        }
        WriteAll(pipe_fds[1], failure);
        // _exit: the child must not run the parent's test framework to its end.
        ::_exit(failure.empty() ? kRanClean : kFound);
    }
    ::close(pipe_fds[1]);
    std::string message;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCouldNotDrop) {
        run.skipped = message;
        return run;
    }
    run.ran = true;
    if (!WIFEXITED(status)) {
        run.failure = "the check ended by signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != kRanClean) {
        run.failure = message.empty() ? "the check failed without saying why" : message;
    }
    return run;
}

}  // namespace quintrel::test
