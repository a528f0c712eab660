#include "x11_tools.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "toolkit/application.h"

namespace quintrel::test {

std::string Shell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    pclose(pipe);
    return output;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        execvp(args[0], args.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> ChildProcess::WaitForExit(int timeout_milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
    while (pid_ > 0 && !reaped_) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            break;
        }
        Pause(10);
    }
    return std::nullopt;
}

namespace {

std::vector<unsigned long> Ids(const std::string& text) {
    std::vector<unsigned long> ids;
    std::istringstream in(text);
    unsigned long id = 0;
    while (in >> id) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<unsigned long> WaitForWindows(const std::string& command, int timeout_milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
    for (;;) {
        std::vector<unsigned long> ids = Ids(Shell(command + " 2>/dev/null"));
        if (!ids.empty() || std::chrono::steady_clock::now() > deadline) {
            return ids;
        }
        Pause(50);
    }
}

int Field(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size()));
}

}  // namespace

std::vector<unsigned long> VisibleWindowsOfPid(pid_t pid, int timeout_milliseconds) {
    return WaitForWindows("xdotool search --onlyvisible --pid " + std::to_string(pid), timeout_milliseconds);
}

std::vector<unsigned long> VisibleWindowsOfClass(const std::string& window_class, int timeout_milliseconds) {
    return WaitForWindows("xdotool search --onlyvisible --class '" + window_class + "'", timeout_milliseconds);
}

std::string WindowName(unsigned long window) {
    std::string name = Shell("xdotool getwindowname " + std::to_string(window));
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

Bounds ClientArea(unsigned long window) {
    const std::string info = Shell("xwininfo -id " + std::to_string(window));
    return Bounds{Field(info, "Absolute upper-left X:"), Field(info, "Absolute upper-left Y:"),
                  Field(info, "Width:"), Field(info, "Height:")};
}

Bounds OuterFrame(unsigned long window) {
    const Bounds client = ClientArea(window);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const std::string extents = Shell("xprop -id " + std::to_string(window) + " _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::size_t at = extents.find('=');
    if (at != std::string::npos) {
        std::sscanf(extents.c_str() + at + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom);
    }
    return Bounds{client.left - left, client.top - top, client.width + left + right, client.height + top + bottom};
}

std::vector<std::string> AllowedActions(unsigned long window) {
    const std::string text = Shell("xprop -id " + std::to_string(window) + " _NET_WM_ALLOWED_ACTIONS");
    std::vector<std::string> actions;
    const std::size_t at = text.find('=');
    if (at == std::string::npos) {
        return actions;
    }
    std::istringstream in(text.substr(at + 1));
    std::string action;
    while (std::getline(in, action, ',')) {
        const std::size_t first = action.find_first_not_of(" \n");
        const std::size_t last = action.find_last_not_of(" \n");
        if (first != std::string::npos) {
            actions.push_back(action.substr(first, last - first + 1));
        }
    }
    return actions;
}

pid_t WindowManagerPid() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") ==
                                  std::string::npos) {
        return -1;
    }
    const std::string wanted = std::string("DISPLAY=") + display;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        std::getline(comm, command);
        if (command != "openbox") {
            continue;
        }
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        const std::string variables((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        std::istringstream in(variables);
        std::string variable;
        while (std::getline(in, variable, '\0')) {
            if (variable == wanted) {
                return static_cast<pid_t>(std::stol(name));
            }
        }
    }
    return -1;
}

void StallWindowManager(pid_t window_manager, int milliseconds) {
    if (window_manager <= 0) {
        return;
    }
    // The resuming process holds none of the pipes of Shell.
    Shell("(sleep " + std::to_string(milliseconds / 1000.0) + "; kill -CONT " + std::to_string(window_manager) +
          ") >/dev/null 2>&1 </dev/null &");
    kill(window_manager, SIGSTOP);
}

void Pause(int milliseconds) {
    if (Application::Instance() != nullptr) {
        Application::ProcessEventsFor(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace quintrel::test
