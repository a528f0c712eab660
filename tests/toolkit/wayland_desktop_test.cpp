// Telling a Wayland desktop from the session's variables, where the screen
// must never be read through the X root window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/application.h"
#include "toolkit/screen.h"

namespace quintrel {
namespace {

// Sets or unsets a variable for the test's duration.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WaylandDesktop, TheSessionsVariablesTellIt) {
    struct Case {
        const char* wayland_display;
        const char* session_type;
        bool wayland;
    };
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"", "x11", false},
        {"wayland-0", nullptr, true},
        {"wayland-1", "x11", true},
        {nullptr, "wayland", true},
        {"", "wayland", true},
        {nullptr, "tty", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wayland_display ? c.wayland_display : "(unset)") + " / " +
                     (c.session_type ? c.session_type : "(unset)"));
        const ScopedVariable display("WAYLAND_DISPLAY", c.wayland_display);
        const ScopedVariable session("XDG_SESSION_TYPE", c.session_type);
        EXPECT_EQ(OnWaylandDesktop(), c.wayland);
        if (c.wayland) {
            EXPECT_FALSE(ScreenGrabSupported());
        }
    }
}

}  // namespace
}  // namespace quintrel
