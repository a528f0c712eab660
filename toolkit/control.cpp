#include "toolkit/control.h"

#include <QWidget>

#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

const char* KindName(ComponentKind kind) {
    switch (kind) {
        case ComponentKind::Form: return "Form";
        case ComponentKind::Label: return "Label";
        case ComponentKind::Panel: return "Panel";
        case ComponentKind::PushButton: return "PushButton";
        case ComponentKind::PageControl: return "PageControl";
        case ComponentKind::TabSheet: return "TabSheet";
        case ComponentKind::ProgressBar: return "ProgressBar";
        case ComponentKind::Image: return "Image";
        case ComponentKind::Chart: return "Chart";
        case ComponentKind::Series: return "Series";
    }
    return "?";
}

Control::Control(Form* form, Control* parent, std::string name, ComponentKind kind, QWidget* widget)
    : form_(form), parent_(parent), name_(std::move(name)), kind_(kind), widget_(widget) {
    widget_->setObjectName(QString::fromStdString(name_));
}

Control::~Control() = default;

Bounds Control::GetBounds() const {
    const QRect r = widget_->geometry();
    return Bounds{r.x(), r.y(), r.width(), r.height()};
}

void Control::SetBounds(Bounds bounds) { widget_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height); }

bool Control::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }

void Control::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

bool Control::Visible() const { return !widget_->isHidden(); }

void Control::SetVisible(bool visible) { widget_->setVisible(visible); }

Font Control::GetFont() const {
    if (own_font_) {
        return *own_font_;
    }
    return parent_ != nullptr ? parent_->GetFont() : Font{};
}

void Control::SetFont(const Font& font) {
    own_font_ = font;
    ApplyFontToWidget(font);
    FontChanged();
}

void Control::SetFontColor(Color color) {
    Font font = GetFont();
    font.color = color;
    SetFont(font);
}

void Control::ApplyFontToWidget(const Font& font) {
    widget_->setFont(qt::ToQFont(font));
    QPalette palette = widget_->palette();
    const QColor color = qt::ToQColor(font.color);
    // The disabled group keeps the greyed colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::ButtonText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget_->setPalette(palette);
}

PixelImage Control::Grab() const {
    widget_->ensurePolished();
    return qt::ToPixelImage(widget_->grab().toImage());
}

namespace {

template <typename T, typename... Args>
T& Adopt(Container& parent, const std::string& name, Args&&... args) {
    parent.OwnerForm().RequireFreeName(name);
    auto control = std::make_unique<T>(parent, name, std::forward<Args>(args)...);
    T& result = *control;
    parent.OwnerForm().Register(std::move(control));
    return result;
}

}  // namespace

Label& Container::AddLabel(std::string name, Bounds bounds, std::string caption) {
    return Adopt<Label>(*this, name, bounds, std::move(caption));
}

Panel& Container::AddPanel(std::string name, Bounds bounds, std::string caption) {
    return Adopt<Panel>(*this, name, bounds, std::move(caption));
}

PushButton& Container::AddButton(std::string name, Bounds bounds, std::string caption) {
    return Adopt<PushButton>(*this, name, bounds, std::move(caption));
}

PageControl& Container::AddPageControl(std::string name, Bounds bounds) {
    return Adopt<PageControl>(*this, name, bounds);
}

ProgressBar& Container::AddProgressBar(std::string name, Bounds bounds) {
    return Adopt<ProgressBar>(*this, name, bounds);
}

Image& Container::AddImage(std::string name, Bounds bounds) { return Adopt<Image>(*this, name, bounds); }

Chart& Container::AddChart(std::string name, Bounds bounds) { return Adopt<Chart>(*this, name, bounds); }

}  // namespace quintrel
