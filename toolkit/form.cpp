#include "toolkit/form.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/controls.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

namespace {

// Activation bookkeeping shared by all windows: the inactive count seen at
// the most recent activation of any window of the program.
bool g_any_activation = false;
std::uint64_t g_epoch_at_last_activation = 0;

// Set while a window that was active goes and the activation is handed on.
// The program may count as inactive in between (a slow window manager moves
// the focus on well after the window went), yet the window that takes the
// activation does not come back from another application.
bool g_handing_back = false;

constexpr int kExposeTimeoutMs = 1000;
// How long the window manager may take to move the focus on by itself when
// the active window goes, before the main window asks for it; and how long
// that request may take. The second wait ends as soon as the activation
// comes, so its length is only spent when the focus went somewhere else; a
// loaded machine's window manager can take more than a second.
constexpr int kHandBackTimeoutMs = 200;
constexpr int kActivationRequestTimeoutMs = 3000;
constexpr int kGeometryTimeoutMs = 300;

qt::FormWidget* NewFormWidget(Form* form) {
    qt::RequireApplication("A window");
    return new qt::FormWidget(form);
}

}  // namespace

Form::Form(std::string name)
    : Container(this, nullptr, std::move(name), ComponentKind::Form, NewFormWidget(this)),
      window_(static_cast<qt::FormWidget*>(Widget())) {
    SetFont(Font{});
    window_->setAttribute(Qt::WA_QuitOnClose, false);
}

Form::~Form() {
    if (Application* app = Application::Instance(); app != nullptr && app->main_form_ == this) {
        app->main_form_ = nullptr;
    }
    // Child widgets go with the window; the component objects never touch
    // their widgets when destroyed.
    delete window_;
}

void Form::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    window_->setWindowTitle(qt::ToQString(caption_));
}

void Form::SetOuterSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument(Name() + ": outer size must be positive");
    }
    outer_width_ = width;
    outer_height_ = height;
    if (shown_before_) {
        FitOuterFrame();
    } else {
        const QMargins m = qt::KnownFrameMargins();
        window_->resize(std::max(1, width - m.left() - m.right()), std::max(1, height - m.top() - m.bottom()));
    }
}

int Form::ClientWidth() const { return window_->width(); }
int Form::ClientHeight() const { return window_->height(); }

void Form::SetFrameButtons(FrameButtons buttons) {
    frame_buttons_ = buttons;
    const bool was_visible = window_->isVisible();
    if (buttons == FrameButtons::None) {
        window_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        window_->setWindowFlags(Qt::Window);
    }
    if (was_visible) {
        window_->show();
    }
}

void Form::SetPlacement(Placement placement, int left, int top) {
    placement_ = placement;
    designed_left_ = left;
    designed_top_ = top;
}

std::pair<int, int> Form::FirstShowPosition() const {
    if (placement_ == Placement::Designed) {
        return {designed_left_, designed_top_};
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 0, 0);
    return {area.x() + (area.width() - outer_width_) / 2, area.y() + (area.height() - outer_height_) / 2};
}

void Form::PlaceBeforeFirstShow() {
    const QMargins m = qt::KnownFrameMargins();
    if (outer_width_ > 0 && outer_height_ > 0) {
        window_->resize(std::max(1, outer_width_ - m.left() - m.right()),
                        std::max(1, outer_height_ - m.top() - m.bottom()));
    }
    const auto [left, top] = FirstShowPosition();
    // For a window, move() places the outer frame's corner.
    window_->move(left, top);
}

void Form::FitOuterFrame() {
    QWindow* handle = window_->windowHandle();
    if (handle == nullptr || outer_width_ <= 0 || outer_height_ <= 0) {
        return;
    }
    const QMargins m = handle->frameMargins();
    if (!m.isNull()) {
        qt::KnownFrameMargins() = m;
    }
    const QSize client(std::max(1, outer_width_ - m.left() - m.right()),
                       std::max(1, outer_height_ - m.top() - m.bottom()));
    const QPoint corner = shown_before_ ? window_->frameGeometry().topLeft()
                                        : QPoint(FirstShowPosition().first, FirstShowPosition().second);
    if (window_->size() != client) {
        window_->resize(client);
    }
    if (window_->frameGeometry().topLeft() != corner) {
        window_->move(corner);
    }
    const QRect wanted(corner, QSize(outer_width_, outer_height_));
    Application::WaitUntil([&] { return window_->frameGeometry() == wanted; }, kGeometryTimeoutMs);
}

void Form::Show() {
    if (!window_->isVisible()) {
        if (!shown_before_) {
            PlaceBeforeFirstShow();
        }
        in_show_ = true;
        window_->show();
        Application::WaitUntil(
            [&] {
                const QWindow* handle = window_->windowHandle();
                return handle != nullptr && handle->isExposed();
            },
            kExposeTimeoutMs);
        if (!shown_before_) {
            FitOuterFrame();
            shown_before_ = true;
        }
        in_show_ = false;
    }
    window_->raise();
    // While the program has the focus, the window manager gives it to the
    // window asked for: wait for that, so that the window is the active one
    // when Show returns, however slowly the window manager answers. A program
    // in the background does not take the focus from the user's other
    // programs; its window comes up without it.
    const bool program_active = QApplication::activeWindow() != nullptr;
    window_->activateWindow();
    window_->repaint();
    if (program_active && !window_->isActiveWindow()) {
        in_show_ = true;
        Application::WaitUntil([this] { return window_->isActiveWindow(); }, kActivationRequestTimeoutMs);
        in_show_ = false;
    }
    if (activation_pending_) {
        activation_pending_ = false;
        if (on_activate_) {
            Application::RunHandler(on_activate_);
        }
    }
}

void Form::Hide() {
    if (!window_->isVisible()) {
        return;
    }
    const bool was_active = window_->isActiveWindow();
    window_->hide();
    if (was_active) {
        WaitForActivationHandBack();
    }
}

void Form::WaitForActivationHandBack() {
    const auto another_window_active = [this] {
        const QWidget* active = QApplication::activeWindow();
        return active != nullptr && active != window_;
    };
    // Restored however the wait ends, nested hand-backs included.
    struct HandingBack {
        bool outer = std::exchange(g_handing_back, true);
        ~HandingBack() { g_handing_back = outer; }
    } handing_back;
    if (Application::WaitUntil(another_window_active, kHandBackTimeoutMs)) {
        return;
    }
    // Nothing took over (no window manager, or the focus went elsewhere):
    // the main window takes the activation, as the owner of the program's
    // windows.
    Application* app = Application::Instance();
    Form* main = app != nullptr ? app->MainForm() : nullptr;
    if (main != nullptr && main != this && main->IsShowing()) {
        main->window_->activateWindow();
        Application::WaitUntil(another_window_active, kActivationRequestTimeoutMs);
    }
}

void Form::Close() {
    if (is_main_) {
        window_->close();
        return;
    }
    Hide();
}

void Form::RepaintNow() {
    if (window_->isVisible()) {
        window_->repaint();
    }
}

bool Form::IsShowing() const { return window_->isVisible(); }

bool Form::IsActive() const { return window_->isActiveWindow(); }

Bounds Form::GetBounds() const {
    if (shown_before_) {
        const QRect frame = window_->frameGeometry();
        return Bounds{frame.x(), frame.y(), frame.width(), frame.height()};
    }
    const auto [left, top] = FirstShowPosition();
    return Bounds{left, top, outer_width_, outer_height_};
}

Bounds Form::ClientBounds() const {
    const QRect client = window_->geometry();
    return Bounds{client.x(), client.y(), client.width(), client.height()};
}

void Form::SetBounds(Bounds bounds) {
    SetPlacement(Placement::Designed, bounds.left, bounds.top);
    if (shown_before_) {
        outer_width_ = bounds.width;
        outer_height_ = bounds.height;
        window_->move(bounds.left, bounds.top);
        FitOuterFrame();
    } else {
        SetOuterSize(bounds.width, bounds.height);
    }
}

void Form::SetVisible(bool visible) {
    if (visible) {
        Show();
    } else {
        Hide();
    }
}

void Form::SetOnActivate(std::function<void()> handler) { on_activate_ = std::move(handler); }

void Form::OnWindowActivated() {
    const std::uint64_t epoch = qt::InactiveEpoch();
    // Coming back from another application: this window was active before and
    // the program has been inactive since the last activation of any of its
    // windows.
    const bool from_other_application =
        !g_handing_back && activated_before_ && g_any_activation && epoch != g_epoch_at_last_activation;
    activated_before_ = true;
    g_any_activation = true;
    g_epoch_at_last_activation = epoch;
    if (from_other_application || !on_activate_) {
        return;
    }
    if (in_show_) {
        // Runs once Show has drawn the window.
        activation_pending_ = true;
        return;
    }
    Application::RunHandler(on_activate_);
}

bool Form::OnCloseRequest(bool from_window_system) {
    if (from_window_system && !closable_) {
        return false;
    }
    if (is_main_) {
        Application::Quit(0);
        return true;
    }
    if (from_window_system) {
        // The frame's close button or the window manager's close key: the
        // window hides as Hide does, handing the activation back.
        Hide();
        return false;
    }
    return true;
}

bool Form::OnEscape() {
    if (is_main_ || !closable_) {
        return false;
    }
    Hide();
    return true;
}

void Form::SetTabOrder(std::initializer_list<Control*> controls) {
    const Control* previous = nullptr;
    for (const Control* control : controls) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous->Widget(), control->Widget());
        }
        previous = control;
    }
}

std::vector<std::string> Form::TabOrder() const {
    std::vector<std::string> names;
    for (QWidget* w = window_->nextInFocusChain(); w != nullptr && w != window_; w = w->nextInFocusChain()) {
        const std::string name = w->objectName().toStdString();
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && by_name_.count(name) != 0) {
            names.push_back(name);
        }
    }
    return names;
}

Control* Form::FindComponent(std::string_view name) const {
    const auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

template <typename T>
T& Form::FindTyped(std::string_view name, ComponentKind kind) const {
    Control* control = FindComponent(name);
    if (control == nullptr || control->Kind() != kind) {
        throw ComponentNotFound(Name() + " has no " + KindName(kind) + " named \"" + std::string(name) + "\"");
    }
    return static_cast<T&>(*control);
}

Label& Form::FindLabel(std::string_view name) const { return FindTyped<Label>(name, ComponentKind::Label); }
Panel& Form::FindPanel(std::string_view name) const { return FindTyped<Panel>(name, ComponentKind::Panel); }
PushButton& Form::FindButton(std::string_view name) const {
    return FindTyped<PushButton>(name, ComponentKind::PushButton);
}
PageControl& Form::FindPageControl(std::string_view name) const {
    return FindTyped<PageControl>(name, ComponentKind::PageControl);
}
TabSheet& Form::FindTabSheet(std::string_view name) const {
    return FindTyped<TabSheet>(name, ComponentKind::TabSheet);
}
ProgressBar& Form::FindProgressBar(std::string_view name) const {
    return FindTyped<ProgressBar>(name, ComponentKind::ProgressBar);
}
Image& Form::FindImage(std::string_view name) const { return FindTyped<Image>(name, ComponentKind::Image); }
Chart& Form::FindChart(std::string_view name) const { return FindTyped<Chart>(name, ComponentKind::Chart); }

Series& Form::FindSeries(std::string_view name) const {
    const auto it = series_.find(name);
    if (it == series_.end()) {
        throw ComponentNotFound(Name() + " has no Series named \"" + std::string(name) + "\"");
    }
    return *it->second;
}

std::uintptr_t Form::NativeWindowId() const { return static_cast<std::uintptr_t>(window_->internalWinId()); }

void Form::RequireFreeName(std::string_view name) const {
    if (name.empty()) {
        throw std::logic_error(Name() + ": a component needs a name");
    }
    if (by_name_.count(name) != 0 || series_.count(name) != 0 || name == Name()) {
        throw std::logic_error(Name() + " already has a component named \"" + std::string(name) + "\"");
    }
}

void Form::Register(std::unique_ptr<Control> control) {
    RequireFreeName(control->Name());
    by_name_.emplace(control->Name(), control.get());
    order_.push_back(control->Name());
    controls_.push_back(std::move(control));
}

void Form::UnregisterSeries(std::string_view name) {
    if (const auto it = series_.find(name); it != series_.end()) series_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), name), order_.end());
}

void Form::SetOnFilesDropped(std::function<void(const std::vector<std::string>&)> handler) {
    on_files_dropped_ = std::move(handler);
    window_->setAcceptDrops(static_cast<bool>(on_files_dropped_));
}

void Form::DropFiles(const std::vector<std::string>& paths) {
    auto* mime = new QMimeData;  // the drop event does not own it
    QList<QUrl> urls;
    for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QFile::decodeName(path.c_str())));
    mime->setUrls(urls);
    const QPoint at = window_->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &enter);
    if (enter.isAccepted()) {
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window_, &drop);
    }
    delete mime;
}

void Form::RegisterSeries(Series* series) {
    RequireFreeName(series->Name());
    series_.emplace(series->Name(), series);
    order_.push_back(series->Name());
}

}  // namespace quintrel
