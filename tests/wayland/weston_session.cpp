#include "weston_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace quintrel::test {
namespace {

// Run inside the new mount namespace: a private /tmp in which the X
// displays 0 to 149 are held by this (living) process, then Weston.
constexpr const char* kStartScript = R"(
mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 90
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
n=0
while [ $n -lt 150 ]; do printf '%10d\n' $$ > /tmp/.X$n-lock; n=$((n+1)); done
mkdir -m 700 /tmp/runtime
export XDG_RUNTIME_DIR=/tmp/runtime
exec weston --backend=headless-backend.so --socket="$1" --width=1280 --height=1024 --idle-time=0 --xwayland
)";

bool CommandWorks(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

WestonSession::WestonSession() {
    if (!CommandWorks("command -v weston") || !CommandWorks("command -v Xwayland")) {
        failure_ = "weston or Xwayland is not installed (Debian packages weston, xwayland)";
        return;
    }
    char pattern[] = "/tmp/quintrel_weston_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        failure_ = "cannot make a directory for Weston's log";
        return;
    }
    directory_ = pattern;
    const std::string log = (directory_ / "weston.log").string();
    const std::string socket = "quintrel-test-" + std::to_string(::getpid());

    // Root may make a mount namespace; an ordinary user through a user
    // namespace of its own.
    std::vector<std::string> argv;
    if (CommandWorks("unshare --mount true")) {
        argv = {"unshare", "--mount", "--propagation", "private"};
    } else if (CommandWorks("unshare --user --map-root-user --mount true")) {
        argv = {"unshare", "--user", "--map-root-user", "--mount", "--propagation", "private"};
    } else {
        failure_ = "cannot give Weston a private /tmp (unshare --mount is not allowed here)";
        return;
    }
    for (const char* a : {"sh", "-c", kStartScript, "weston-session"}) argv.emplace_back(a);
    argv.push_back(socket);

    pid_ = fork();
    if (pid_ == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (pid_ < 0) {
        failure_ = "cannot start Weston";
        return;
    }

    // Weston names the display once its XWayland server listens; the server
    // itself starts with the first client. A loaded machine may be slow.
    const std::regex listening(R"(xserver listening on display (:[0-9]+))");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        const std::string text = LogText();
        if (std::regex_search(text, match, listening)) {
            display_ = match[1];
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "Weston ended at start-up; its log:\n" + text;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    failure_ = "Weston's XWayland server did not listen within 60 s; Weston's log:\n" + LogText();
}

WestonSession::~WestonSession() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

std::string WestonSession::LogText() const {
    std::ifstream in(directory_ / "weston.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WestonSession::XWaylandRuns() const {
    if (display_.empty()) return false;
    const std::string log = LogText();
    if (log.find("xserver exited") != std::string::npos || log.find("Caught signal") != std::string::npos) {
        return false;
    }
    return CommandWorks("xdpyinfo -display " + display_);
}

}  // namespace quintrel::test
