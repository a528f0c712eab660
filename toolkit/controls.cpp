#include "toolkit/controls.h"

#include <QFontMetrics>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

namespace {

std::u16string Utf16Of(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

template <typename W>
W* NewChildWidget(Container& parent, const char* what) {
    qt::RequireApplication(what);
    return new W(parent.ClientWidget());
}

}  // namespace

// ---- Label ----

Label::Label(Container& parent, std::string name, Bounds bounds, std::string caption)
    : Control(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::Label,
              NewChildWidget<qt::LabelWidget>(parent, "A label")),
      label_(static_cast<qt::LabelWidget*>(Widget())) {
    SetBounds(bounds);
    SetCaption(std::move(caption));
}

void Label::SetCaption(std::string caption) {
    label_->StopClearTimer();
    caption_ = std::move(caption);
    label_->SetText(qt::ToQString(caption_));
    FitToText();
}

void Label::SetMaxWidth(int pixels) {
    max_width_ = std::max(0, pixels);
    label_->SetFitWidth(max_width_ > 0);
    FitToText();
}

int Label::DrawnPixelSize() const { return label_->DrawnFont().pixelSize(); }

void Label::ShowCaptionFor(std::string caption, int milliseconds, std::function<void()> then) {
    SetCaption(std::move(caption));
    label_->StartClearTimer(milliseconds, [this, then = std::move(then)] {
        SetCaption(std::string());
        if (then) then();
    });
}

std::u16string Label::DisplayedText() const { return Utf16Of(label_->Text()); }

void Label::SetAutoSize(bool auto_size) {
    auto_size_ = auto_size;
    FitToText();
}

Alignment Label::GetAlignment() const { return label_->GetAlignment(); }

void Label::SetAlignment(Alignment alignment) { label_->SetAlignment(alignment); }

void Label::FontChanged() { FitToText(); }

void Label::FitToText() {
    if (auto_size_) {
        QSize size = label_->TextSize();
        if (max_width_ > 0) size.setWidth(std::min(size.width(), max_width_));
        label_->resize(size);
    } else if (max_width_ > 0 && label_->width() > max_width_) {
        label_->resize(max_width_, label_->height());
    }
    label_->UpdateToolTip();
    label_->update();
}

// ---- Panel ----

Panel::Panel(Container& parent, std::string name, Bounds bounds, std::string caption)
    : Container(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::Panel,
                NewChildWidget<qt::PanelWidget>(parent, "A panel")),
      panel_(static_cast<qt::PanelWidget*>(Widget())) {
    SetBounds(bounds);
    SetCaption(std::move(caption));
}

void Panel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    panel_->SetText(qt::ToQString(caption_));
}

std::u16string Panel::DisplayedText() const { return Utf16Of(panel_->Text()); }

void Panel::SetHint(std::string hint) {
    hint_ = std::move(hint);
    panel_->setToolTip(qt::ToQString(hint_));
}

Bevel Panel::BevelOuter() const { return panel_->Outer(); }
Bevel Panel::BevelInner() const { return panel_->Inner(); }
void Panel::SetBevels(Bevel outer, Bevel inner) { panel_->SetBevels(outer, inner); }

int Panel::DrawnPixelSize() const { return panel_->DrawnFont().pixelSize(); }

bool Panel::CaptionFits() const {
    return QFontMetrics(panel_->DrawnFont()).horizontalAdvance(panel_->Text()) <= panel_->TextArea().width();
}

// ---- PushButton ----

PushButton::PushButton(Container& parent, std::string name, Bounds bounds, std::string caption)
    : Control(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::PushButton,
              NewChildWidget<QPushButton>(parent, "A push button")),
      button_(static_cast<QPushButton*>(Widget())) {
    button_->setAutoDefault(false);
    button_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        if (on_click_) {
            Application::RunHandler(on_click_);
        }
    });
    SetBounds(bounds);
    SetCaption(std::move(caption));
}

void PushButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    button_->setText(qt::ToQString(caption_));
}

void PushButton::SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

void PushButton::Click() {
    if (Enabled() && on_click_) {
        Application::RunHandler(on_click_);
    }
}

// ---- PageControl and TabSheet ----

TabSheet::TabSheet(PageControl& control, std::string name, std::string caption)
    : Container(&control.OwnerForm(), &control, std::move(name), ComponentKind::TabSheet,
                control.pages_widget_->AddPage(qt::ToQString(caption))),
      control_(&control),
      caption_(std::move(caption)) {}

void TabSheet::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    control_->pages_widget_->SetPageCaption(PageIndex(), qt::ToQString(caption_));
}

int TabSheet::PageIndex() const {
    for (int i = 0; i < control_->PageCount(); ++i) {
        if (&control_->Page(i) == this) {
            return i;
        }
    }
    return -1;
}

Bounds TabSheet::GetBounds() const {
    const QRect r = control_->pages_widget_->PageRect();
    return Bounds{r.x(), r.y(), r.width(), r.height()};
}

void TabSheet::SetBounds(Bounds) {
    throw std::logic_error("a tab sheet fills its page control; size the page control instead");
}

PageControl::PageControl(Container& parent, std::string name, Bounds bounds)
    : Control(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::PageControl,
              NewChildWidget<qt::PageControlWidget>(parent, "A page control")),
      pages_widget_(static_cast<qt::PageControlWidget*>(Widget())) {
    SetBounds(bounds);
}

TabSheet& PageControl::AddPage(std::string name, std::string caption) {
    OwnerForm().RequireFreeName(name);
    auto sheet = std::make_unique<TabSheet>(*this, std::move(name), std::move(caption));
    TabSheet& result = *sheet;
    pages_.push_back(&result);
    OwnerForm().Register(std::move(sheet));
    return result;
}

TabSheet& PageControl::Page(int index) const {
    if (index < 0 || index >= PageCount()) {
        throw std::out_of_range(Name() + " has no page " + std::to_string(index));
    }
    return *pages_[static_cast<std::size_t>(index)];
}

TabSheet& PageControl::ActivePage() const {
    if (pages_.empty()) {
        throw std::logic_error(Name() + " has no pages");
    }
    return Page(ActivePageIndex());
}

int PageControl::ActivePageIndex() const { return pages_widget_->Current(); }

void PageControl::SetActivePage(TabSheet& page) {
    if (&page.OwnerPageControl() != this) {
        throw std::invalid_argument(page.Name() + " is not a page of " + Name());
    }
    SetActivePageIndex(page.PageIndex());
}

void PageControl::SetActivePageIndex(int index) { pages_widget_->SetCurrent(index); }

void PageControl::SetBounds(Bounds bounds) { Control::SetBounds(bounds); }

// ---- ProgressBar ----

ProgressBar::ProgressBar(Container& parent, std::string name, Bounds bounds)
    : Control(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::ProgressBar,
              NewChildWidget<QProgressBar>(parent, "A progress bar")),
      bar_(static_cast<QProgressBar*>(Widget())) {
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    SetBounds(bounds);
}

int ProgressBar::Min() const { return bar_->minimum(); }
int ProgressBar::Max() const { return bar_->maximum(); }

void ProgressBar::SetRange(int min, int max) {
    if (max < min) {
        throw std::invalid_argument(Name() + ": range " + std::to_string(min) + ".." + std::to_string(max));
    }
    bar_->setRange(min, max);
}

int ProgressBar::Position() const { return bar_->value(); }

void ProgressBar::SetPosition(int position) { bar_->setValue(std::clamp(position, Min(), Max())); }

void ProgressBar::SetSmooth(bool smooth) {
    // The style draws a continuous fill either way; the setting is kept for
    // what the design asks.
    smooth_ = smooth;
}

// ---- Image ----

Image::Image(Container& parent, std::string name, Bounds bounds)
    : Control(&parent.OwnerForm(), &parent, std::move(name), ComponentKind::Image,
              NewChildWidget<qt::ImageWidget>(parent, "An image")),
      image_(static_cast<qt::ImageWidget*>(Widget())) {
    image_->on_click = [this] { Click(); };
    SetBounds(bounds);
}

void Image::SetPicture(const PixelImage& picture) { image_->SetPicture(qt::ToQImage(picture)); }

PixelImage Image::Picture() const { return qt::ToPixelImage(image_->Picture()); }

void Image::SetOnClick(std::function<void()> handler) { on_click_ = std::move(handler); }

void Image::Click() {
    if (Enabled() && on_click_) {
        Application::RunHandler(on_click_);
    }
}

}  // namespace quintrel
