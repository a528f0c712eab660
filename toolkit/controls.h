// The simple components: label, panel, push button, page control with tab
// sheets, progress bar and image. Captions are Windows-1252 texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/control.h"

class QTabBar;
class QProgressBar;
class QPushButton;

namespace quintrel {

namespace qt {
class LabelWidget;
class PanelWidget;
class PageControlWidget;
class ImageWidget;
}  // namespace qt

// A line of text. A disabled label is drawn greyed.
class Label : public Control {
public:
    Label(Container& parent, std::string name, Bounds bounds, std::string caption);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // The caption as the widget draws it, in UTF-16: "K\xB5OP" reads u"K\u00B5OP".
    std::u16string DisplayedText() const;
    // With auto-size on (the default), the label takes the size of its text
    // whenever the caption or font changes.
    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool auto_size);
    Alignment GetAlignment() const;
    void SetAlignment(Alignment alignment);
    // A width the label never exceeds (0: none). Auto-size stops there, and a
    // caption wider than the label is drawn in a smaller font, down to
    // kSmallestTextPixels, then shortened in the middle with "..." and shown whole as
    // the label's tooltip: the text is never cut off at an edge.
    void SetMaxWidth(int pixels);
    int MaxWidth() const { return max_width_; }
    // The font size in pixels the caption is drawn in, after any shrinking.
    int DrawnPixelSize() const;
    // Shows the caption for the time, then the empty caption, and then calls
    // `then` if given; a later call (or SetCaption) starts anew, and the
    // earlier `then` is dropped.
    void ShowCaptionFor(std::string caption, int milliseconds, std::function<void()> then = {});

private:
    void FontChanged() override;
    void FitToText();
    qt::LabelWidget* label_;
    std::string caption_;
    bool auto_size_ = true;
    int max_width_ = 0;
};

enum class Bevel { None, Lowered, Raised };

// A box with bevels and a centred caption; holds other controls. Used both
// as a sunken value box (the caption is the value) and as a group.
class Panel : public Container {
public:
    Panel(Container& parent, std::string name, Bounds bounds, std::string caption);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // The caption as the widget draws it, in UTF-16.
    std::u16string DisplayedText() const;
    // The text shown while the mouse rests on the panel (its tooltip); empty:
    // none.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint);
    // The font size in pixels the caption is drawn in: smaller than the
    // designed one while the caption is too wide for the box.
    int DrawnPixelSize() const;
    // Whether the caption, in that size, fits the box inside its bevels.
    bool CaptionFits() const;
    Bevel BevelOuter() const;
    Bevel BevelInner() const;
    void SetBevels(Bevel outer, Bevel inner);

private:
    qt::PanelWidget* panel_;
    std::string hint_;
    std::string caption_;
};

class PushButton : public Control {
public:
    PushButton(Container& parent, std::string name, Bounds bounds, std::string caption);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Runs on a click of an enabled button. An exception thrown by the
    // handler ends it and is shown in a message box.
    void SetOnClick(std::function<void()> handler);
    // Runs the click handler as a click would (does nothing when disabled).
    void Click();

private:
    QPushButton* button_;
    std::string caption_;
    std::function<void()> on_click_;
};

class PageControl;

// One page of a page control; holds the page's controls.
class TabSheet : public Container {
public:
    TabSheet(PageControl& control, std::string name, std::string caption);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    PageControl& OwnerPageControl() const { return *control_; }
    int PageIndex() const;
    // The page area inside the page control.
    Bounds GetBounds() const override;
    void SetBounds(Bounds bounds) override;

private:
    PageControl* control_;
    std::string caption_;
};

// Pages with tabs on top; exactly one page is active.
class PageControl : public Control {
public:
    PageControl(Container& parent, std::string name, Bounds bounds);

    TabSheet& AddPage(std::string name, std::string caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet& Page(int index) const;
    TabSheet& ActivePage() const;
    int ActivePageIndex() const;
    void SetActivePage(TabSheet& page);
    void SetActivePageIndex(int index);
    void SetBounds(Bounds bounds) override;

private:
    friend class TabSheet;
    qt::PageControlWidget* pages_widget_;
    std::vector<TabSheet*> pages_;
};

class ProgressBar : public Control {
public:
    ProgressBar(Container& parent, std::string name, Bounds bounds);

    int Min() const;
    int Max() const;
    void SetRange(int min, int max);
    // Clamped into the range, as the bar shows it.
    int Position() const;
    void SetPosition(int position);
    int Step() const { return step_; }
    void SetStep(int step) { step_ = step; }
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool smooth);

private:
    QProgressBar* bar_;
    int step_ = 10;
    bool smooth_ = false;
};

// A picture at the top-left corner of its box, clickable.
class Image : public Control {
public:
    Image(Container& parent, std::string name, Bounds bounds);

    void SetPicture(const PixelImage& picture);
    PixelImage Picture() const;
    void SetOnClick(std::function<void()> handler);
    void Click();

private:
    qt::ImageWidget* image_;
    std::function<void()> on_click_;
};

}  // namespace quintrel
