// A top-level window with its components.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/control.h"

namespace quintrel {

class Series;
class TabSheet;

// Which buttons the window frame offers: system menu with minimise, maximise
// and close, or nothing at all (a bare title bar; some window managers still
// draw a close button and offer their close key, see Form::SetClosable).
enum class FrameButtons { Standard, None };

// Where the window appears when it is first shown.
enum class Placement { ScreenCenter, Designed };

namespace qt {
class FormWidget;
}

class Form : public Container {
public:
    // Requires an Application. The window starts hidden.
    explicit Form(std::string name);
    ~Form() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

    // The designed size of the outer frame, title bar and borders included.
    // Before the window manager has framed the window only the client area
    // can be sized; Show() corrects it once the frame is known.
    void SetOuterSize(int width, int height);
    int DesignedOuterWidth() const { return outer_width_; }
    int DesignedOuterHeight() const { return outer_height_; }
    int ClientWidth() const;
    int ClientHeight() const;

    void SetFrameButtons(FrameButtons buttons);
    FrameButtons GetFrameButtons() const { return frame_buttons_; }
    // Whether the user may close the window: through the frame's close
    // button or the window manager's close key, and, for a secondary window,
    // Esc. A closed secondary window hides; closing the main window ends the
    // message loop. True unless set otherwise.
    void SetClosable(bool closable) { closable_ = closable; }
    bool Closable() const { return closable_; }

    // Placement when first shown; left and top are the outer frame's corner
    // on the screen for Placement::Designed.
    void SetPlacement(Placement placement, int left = 0, int top = 0);
    Placement GetPlacement() const { return placement_; }

    // Makes the window visible, brings it to the front and activates it; the
    // window is drawn before this returns.
    void Show();
    // Takes the window off the screen. When it was the program's active
    // window, the activation passes to another window of the program before
    // this returns (its activation handler runs inside this call).
    void Hide();
    // Hide for a secondary window; ends the program's message loop for the
    // main window.
    void Close();
    // Draws the window's pending changes at once, without the message loop.
    void RepaintNow();
    bool IsShowing() const;
    bool IsActive() const;

    // Screen position of the outer frame; the designed place before the
    // window was first shown.
    Bounds GetBounds() const override;
    // Screen position and size of the client area, inside the frame.
    Bounds ClientBounds() const;
    void SetBounds(Bounds bounds) override;
    void SetVisible(bool visible) override;

    // Runs when the window becomes the program's active window: on its first
    // activation, and on every later one that comes from another window of
    // this program; not when the user comes back from another application.
    void SetOnActivate(std::function<void()> handler);

    // Accepts files dropped on the window (from a file manager): the handler
    // gets their local paths, and runs like a click handler.
    void SetOnFilesDropped(std::function<void(const std::vector<std::string>&)> handler);
    // Delivers a drop of these local files to the window as the window
    // system does (drag enter, then drop). For tests and tools.
    void DropFiles(const std::vector<std::string>& paths);

    // The controls in the order the first Tab key press walks them.
    void SetTabOrder(std::initializer_list<Control*> controls);
    // The named controls the Tab key visits, in order, disabled ones included.
    std::vector<std::string> TabOrder() const;

    // Lookup by component name. FindComponent returns nullptr when there is
    // none; the typed ones throw ComponentNotFound when the name is missing
    // or names a component of another kind.
    Control* FindComponent(std::string_view name) const;
    Label& FindLabel(std::string_view name) const;
    Panel& FindPanel(std::string_view name) const;
    PushButton& FindButton(std::string_view name) const;
    PageControl& FindPageControl(std::string_view name) const;
    TabSheet& FindTabSheet(std::string_view name) const;
    ProgressBar& FindProgressBar(std::string_view name) const;
    Image& FindImage(std::string_view name) const;
    Chart& FindChart(std::string_view name) const;
    Series& FindSeries(std::string_view name) const;

    // Every component of the window in the order of creation (series included).
    std::vector<std::string> ComponentNames() const { return order_; }

    // The native window id (the X11 window once shown), for tests and tools.
    std::uintptr_t NativeWindowId() const;

    // For the component layer: adopts a new control or series under its name.
    // RequireFreeName throws std::logic_error when the name is taken.
    void RequireFreeName(std::string_view name) const;
    void Register(std::unique_ptr<Control> control);
    void RegisterSeries(Series* series);
    void UnregisterSeries(std::string_view name);

private:
    friend class qt::FormWidget;
    friend class Application;
    std::pair<int, int> FirstShowPosition() const;
    void PlaceBeforeFirstShow();
    void FitOuterFrame();
    void WaitForActivationHandBack();
    void OnWindowActivated();
    bool OnCloseRequest(bool from_window_system);
    // Esc: a closable secondary window hides, as its close button makes it
    // do; true when the key was used.
    bool OnEscape();
    template <typename T>
    T& FindTyped(std::string_view name, ComponentKind kind) const;

    qt::FormWidget* window_;
    std::string caption_;
    int outer_width_ = 0;
    int outer_height_ = 0;
    FrameButtons frame_buttons_ = FrameButtons::Standard;
    bool closable_ = true;
    Placement placement_ = Placement::ScreenCenter;
    int designed_left_ = 0;
    int designed_top_ = 0;
    bool shown_before_ = false;
    bool in_show_ = false;
    bool activation_pending_ = false;
    bool activated_before_ = false;
    bool is_main_ = false;
    std::function<void()> on_activate_;
    std::function<void(const std::vector<std::string>&)> on_files_dropped_;

    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::string, Control*, std::less<>> by_name_;
    std::map<std::string, Series*, std::less<>> series_;
    std::vector<std::string> order_;
};

}  // namespace quintrel
