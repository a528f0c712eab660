// Helpers of the display tests: other programs (the X tools, the desktop
// program itself) and what the X server says about windows.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "graphics/types.h"

namespace quintrel::test {

// Runs a shell command; its standard output.
std::string Shell(const std::string& command);

// A program started in the background, killed when this object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // The exit code once the program ended within the time; nullopt otherwise.
    std::optional<int> WaitForExit(int timeout_milliseconds);

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// Visible top-level windows (client windows, as xdotool finds them) of a
// process or of a window class; waits up to the time for at least one.
std::vector<unsigned long> VisibleWindowsOfPid(pid_t pid, int timeout_milliseconds);
std::vector<unsigned long> VisibleWindowsOfClass(const std::string& window_class, int timeout_milliseconds);

std::string WindowName(unsigned long window);
// The outer frame of a window as the window manager drew it: the client area
// widened by _NET_FRAME_EXTENTS.
Bounds OuterFrame(unsigned long window);
Bounds ClientArea(unsigned long window);
// The names in _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_CLOSE", ...).
std::vector<std::string> AllowedActions(unsigned long window);

// The window manager of this display: the process whose window the root's
// _NET_SUPPORTING_WM_CHECK names is not recorded, so it is the openbox (or
// other) process started with this DISPLAY. -1 when none is found.
pid_t WindowManagerPid();

// Stops the window manager now and lets it go on after the time, from a
// background process, so that the caller may block meanwhile: a window
// manager that is slow to answer, as on a loaded machine.
void StallWindowManager(pid_t window_manager, int milliseconds);

// Sleeps while the program's events are processed.
void Pause(int milliseconds);

}  // namespace quintrel::test
