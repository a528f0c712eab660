// The base of every visual component: a name, a place inside its parent, an
// enabled state and a font. Components are created through their parent
// container (Container::AddLabel ...) and owned by the window they sit on,
// which finds them again by name (Form::FindLabel ...).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "graphics/types.h"

class QWidget;

namespace quintrel {

class Form;
class Label;
class Panel;
class PushButton;
class PageControl;
class ProgressBar;
class Image;
class Chart;

enum class ComponentKind { Form, Label, Panel, PushButton, PageControl, TabSheet, ProgressBar, Image, Chart, Series };

// "Label", "TabSheet" ...
const char* KindName(ComponentKind kind);

// The smallest font, in pixels, any text of the windows is drawn in. A text
// that does not fit at this size is shortened with "..." (the whole text in
// its tooltip) or left out, never drawn smaller: the designs' 8 point texts
// are 11 pixels.
inline constexpr int kSmallestTextPixels = 10;

// Thrown when a window has no component of the asked name and kind.
class ComponentNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    const std::string& Name() const { return name_; }
    ComponentKind Kind() const { return kind_; }
    Form& OwnerForm() const { return *form_; }
    // The container this control sits in; nullptr for a window.
    Control* Parent() const { return parent_; }

    // Position inside the parent's client area (for a window: its outer frame
    // on the screen).
    virtual Bounds GetBounds() const;
    virtual void SetBounds(Bounds bounds);
    int Left() const { return GetBounds().left; }
    int Top() const { return GetBounds().top; }
    int Width() const { return GetBounds().width; }
    int Height() const { return GetBounds().height; }

    bool Enabled() const;
    void SetEnabled(bool enabled);
    // Whether the control itself is shown (not whether its window is).
    bool Visible() const;
    virtual void SetVisible(bool visible);

    // The font: its own if one was set, else its parent's.
    Font GetFont() const;
    void SetFont(const Font& font);
    void SetFontColor(Color color);
    Color FontColor() const { return GetFont().color; }

    // The control drawn as it would appear now, whether or not it is shown.
    PixelImage Grab() const;

    // The underlying Qt widget, for the component layer itself.
    QWidget* Widget() const { return widget_; }

protected:
    Control(Form* form, Control* parent, std::string name, ComponentKind kind, QWidget* widget);
    void ApplyFontToWidget(const Font& font);
    virtual void FontChanged() {}

private:
    friend class Form;
    Form* form_;
    Control* parent_;
    std::string name_;
    ComponentKind kind_;
    QWidget* widget_;  // owned by the Qt parent, or by the Form for a window
    std::optional<Font> own_font_;
};

// A control that holds other controls: window, panel, tab sheet.
class Container : public Control {
public:
    Label& AddLabel(std::string name, Bounds bounds, std::string caption);
    Panel& AddPanel(std::string name, Bounds bounds, std::string caption = "");
    PushButton& AddButton(std::string name, Bounds bounds, std::string caption);
    PageControl& AddPageControl(std::string name, Bounds bounds);
    ProgressBar& AddProgressBar(std::string name, Bounds bounds);
    Image& AddImage(std::string name, Bounds bounds);
    Chart& AddChart(std::string name, Bounds bounds);

    // The widget children are placed in.
    virtual QWidget* ClientWidget() const { return Widget(); }

protected:
    using Control::Control;
};

}  // namespace quintrel
