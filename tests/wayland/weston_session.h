// A Wayland desktop of the tests' own: Weston's headless backend with its
// XWayland server, started for one test program and stopped with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace quintrel::test {

class WestonSession {
public:
    // Starts Weston and waits until its XWayland server listens. Weston
    // gets a private /tmp where it can (a mount namespace of its own), with
    // the X displays below 150 marked as taken, so that its XWayland
    // server takes a display number from 150 on and its runtime directory
    // and socket collide with nothing else on the machine.
    WestonSession();
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // ":150", ...; empty when Weston did not start.
    const std::string& Display() const { return display_; }
    // Why Weston is not running, with the end of its log; empty when it runs.
    const std::string& Failure() const { return failure_; }
    // Whether the XWayland server is still there: a new client can connect
    // and Weston has not seen it end.
    bool XWaylandRuns() const;

private:
    std::string LogText() const;

    pid_t pid_ = -1;
    std::filesystem::path directory_;
    std::string display_;
    std::string failure_;
};

}  // namespace quintrel::test
