// The program's application object: the display it opens, its message loop,
// and its message boxes and file choosers (dialogs.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/types.h"

namespace quintrel {

class Form;

// Thrown when no display can be opened; what() is one line for stderr.
class DisplayUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why the environment offers no display the program could open (no DISPLAY
// and no WAYLAND_DISPLAY, and no platform chosen through QT_QPA_PLATFORM);
// nullopt when there is something to try.
std::optional<std::string> MissingDisplayReason();

class Application {
public:
    // Opens the display with a 1:1 pixel scale, preferring X11 (also under
    // Wayland, through XWayland) unless QT_QPA_PLATFORM chooses a platform.
    // Throws DisplayUnavailable when no display can be opened. Only one
    // Application may exist at a time.
    explicit Application(std::string title = "Quintrel");
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();
    const std::string& Title() const { return title_; }
    // "xcb", "offscreen", ...
    static std::string PlatformName();

    // Shows the main window and runs the message loop until the main window
    // is closed or Quit is called; returns the exit code.
    int Run(Form& main_form);
    Form* MainForm() const { return main_form_; }
    // The window whose closing ends the loop and which takes the activation
    // when nothing else does; Run sets it.
    void SetMainForm(Form& main_form);
    // Whether one of the program's windows has the keyboard focus of the desktop.
    static bool IsActiveApplication();
    // Ends the message loop as soon as the current handler returns.
    static void Quit(int exit_code = 0);

    // Handles pending window-system events other than user input (paint,
    // expose, activation), without waiting.
    static void ProcessMessages();
    // Handles every kind of event, user input included, for about the given
    // time; for tests and tools that must let the window system catch up.
    static void ProcessEventsFor(int milliseconds);
    // Processes non-input events until the predicate holds or the time is up;
    // returns the predicate's last value.
    static bool WaitUntil(const std::function<bool()>& predicate, int timeout_milliseconds);

    // A modal message box with the program's title and an error icon.
    static void ShowError(const std::string& message);
    // Runs a handler; an exception it throws ends it and is shown with
    // ShowError, and the program goes on.
    static void RunHandler(const std::function<void()>& handler);
    // When set, ShowError calls this instead of opening a message box (tests).
    static void SetErrorSink(std::function<void(const std::string&)> sink);
    // A modal message box with an information icon; the error sink, when
    // set, hears it too.
    static void ShowInformation(const std::string& message);

    // The desktop's file chooser, modal: the files chosen to open (several
    // allowed), or the one name to save under; empty when cancelled.
    // `filter` is "Run files (*.json)" and the like.
    static std::vector<std::string> AskFilesToOpen(const std::string& title, const std::string& filter);
    static std::vector<std::string> AskFileToSave(const std::string& title, const std::string& suggested,
                                                  const std::string& filter);
    // When set, the two ask this instead of opening a chooser (tests): it
    // gets the title and returns what the user would have chosen.
    static void SetFileChooserSink(std::function<std::vector<std::string>(const std::string& title)> sink);

private:
    friend class Form;
    std::string title_;
    Form* main_form_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quintrel
