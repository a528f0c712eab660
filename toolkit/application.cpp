#include "toolkit/application.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

namespace {

Application* g_instance = nullptr;
// A Quit before the loop runs (from a handler during the main window's first
// showing) must still end it.
bool g_quit_requested = false;
int g_quit_code = 0;
std::uint64_t g_inactive_epoch = 0;
CursorId g_cursor = kCursorDefault;
std::function<void(const std::string&)> g_error_sink;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsHeadlessPlatform(const std::string& platforms) {
    return platforms.find("offscreen") != std::string::npos || platforms.find("minimal") != std::string::npos ||
           platforms.find("vnc") != std::string::npos || platforms.find("linuxfb") != std::string::npos ||
           platforms.find("eglfs") != std::string::npos;
}

// Qt's messages while the platform comes up are held back: when the display
// cannot be opened they would only repeat our own one-line message.
std::vector<QString>* g_held_messages = nullptr;

void HoldMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_held_messages != nullptr) {
        g_held_messages->push_back(message);
    }
}

Qt::CursorShape ShapeFor(CursorId cursor) {
    switch (cursor) {
        case -1: return Qt::BlankCursor;
        case -2: return Qt::ArrowCursor;
        case -3: return Qt::CrossCursor;
        case -4: return Qt::IBeamCursor;
        case -5: return Qt::SizeAllCursor;
        case -6: return Qt::SizeBDiagCursor;
        case -7: return Qt::SizeVerCursor;
        case -8: return Qt::SizeFDiagCursor;
        case -9: return Qt::SizeHorCursor;
        case -10: return Qt::UpArrowCursor;
        case -11: return Qt::WaitCursor;
        case -12: return Qt::DragMoveCursor;
        case -13: return Qt::ForbiddenCursor;
        case -14: return Qt::SplitVCursor;
        case -15: return Qt::SplitHCursor;
        case -16: return Qt::DragCopyCursor;
        case -17: return Qt::WaitCursor;
        case -18: return Qt::ForbiddenCursor;
        case -19: return Qt::BusyCursor;
        case -20: return Qt::WhatsThisCursor;
        case -21: return Qt::PointingHandCursor;
        case -22: return Qt::SizeAllCursor;
        default: return Qt::ArrowCursor;
    }
}

void ApplyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (g_cursor == kCursorDefault) {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        return;
    }
    const QCursor cursor(ShapeFor(g_cursor));
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

std::string DisplayFailureMessage(const std::string& platforms, const std::vector<QString>& messages) {
    std::string message;
    if (platforms.rfind("xcb", 0) == 0) {
        message = "cannot open a window: no X display answers at DISPLAY=\"" + Env("DISPLAY") + "\"";
    } else if (platforms.rfind("wayland", 0) == 0) {
        message = "cannot open a window: no usable Wayland display at WAYLAND_DISPLAY=\"" + Env("WAYLAND_DISPLAY") +
                  "\" (and DISPLAY is unset)";
    } else {
        message = "cannot open a window on the platform \"" + platforms + "\"";
    }
    for (const QString& m : messages) {
        if (m.contains(QStringLiteral("could not connect")) || m.contains(QStringLiteral("Could not load"))) {
            message += " (" + m.trimmed().toStdString() + ")";
            break;
        }
    }
    return message;
}

}  // namespace

namespace qt {

std::uint64_t InactiveEpoch() { return g_inactive_epoch; }

QMargins& KnownFrameMargins() {
    static QMargins margins;
    return margins;
}

}  // namespace qt

std::optional<std::string> MissingDisplayReason() {
    if (!Env("QT_QPA_PLATFORM").empty() || !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty()) {
        return std::nullopt;
    }
    return std::string("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset)");
}

struct Application::Impl {
    std::string arg0 = "quintrel";
    std::string platform_option = "-platform";
    std::string platforms;
    int argc = 0;
    char* argv[4] = {};
    std::unique_ptr<QApplication> app;
};

Application::Application(std::string title) : title_(std::move(title)), impl_(std::make_unique<Impl>()) {
    if (g_instance != nullptr || QCoreApplication::instance() != nullptr) {
        throw std::logic_error("an Application already exists");
    }
    if (auto reason = MissingDisplayReason()) {
        throw DisplayUnavailable(*reason);
    }

    // The designs are in pixels: no scaling by the screen's resolution.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_DEVICE_PIXEL_RATIO");

    // X11 first, also on a Wayland desktop (XWayland), where an application
    // can neither read the screen nor place its windows; a platform chosen
    // through QT_QPA_PLATFORM is kept. The offscreen platform behind it only
    // stands in when the chosen one cannot connect, which is reported below.
    const std::string chosen = Env("QT_QPA_PLATFORM");
    std::string platforms = chosen;
    if (platforms.empty()) {
        platforms = !Env("DISPLAY").empty() ? "xcb" : "wayland";
    }
    const bool headless_wanted = IsHeadlessPlatform(platforms);
    impl_->platforms = headless_wanted ? platforms : platforms + ";offscreen";
    impl_->argv[0] = impl_->arg0.data();
    impl_->argv[1] = impl_->platform_option.data();
    impl_->argv[2] = impl_->platforms.data();
    impl_->argc = 3;

    std::vector<QString> held;
    g_held_messages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
    qInstallMessageHandler(previous);
    g_held_messages = nullptr;

    if (!headless_wanted && QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        impl_->app.reset();
        throw DisplayUnavailable(DisplayFailureMessage(platforms, held));
    }
    for (const QString& m : held) {
        std::cerr << m.toStdString() << '\n';
    }

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(qt::ToQFont(Font{}));
    QObject::connect(impl_->app.get(), &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            ++g_inactive_epoch;
        }
    });
    g_instance = this;
    ApplyCursor();
}

Application::~Application() {
    g_instance = nullptr;
    impl_->app.reset();
}

Application* Application::Instance() { return g_instance; }

std::string Application::PlatformName() {
    if (QCoreApplication::instance() == nullptr) {
        return {};
    }
    return QGuiApplication::platformName().toStdString();
}

void Application::SetMainForm(Form& main_form) {
    if (main_form_ != nullptr) {
        main_form_->is_main_ = false;
    }
    main_form_ = &main_form;
    main_form.is_main_ = true;
}

bool Application::IsActiveApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

int Application::Run(Form& main_form) {
    g_quit_requested = false;
    SetMainForm(main_form);
    main_form.Show();
    if (g_quit_requested) {
        return g_quit_code;
    }
    return QApplication::exec();
}

void Application::Quit(int exit_code) {
    g_quit_requested = true;
    g_quit_code = exit_code;
    QCoreApplication::exit(exit_code);
}

void Application::ProcessMessages() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void Application::ProcessEventsFor(int milliseconds) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    } while (timer.elapsed() < milliseconds);
}

bool Application::WaitUntil(const std::function<bool()>& predicate, int timeout_milliseconds) {
    if (QCoreApplication::instance() == nullptr) {
        return predicate();
    }
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (predicate()) {
            return true;
        }
        if (timer.elapsed() >= timeout_milliseconds) {
            return false;
        }
        QThread::msleep(1);
    }
}

namespace {
// A message box of the program's title over the active window; without a
// widget application, a line on standard error; where tests installed a sink,
// the sink.
void ShowMessage(QMessageBox::Icon icon, const std::string& message) {
    if (g_error_sink) {
        g_error_sink(message);
        return;
    }
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << message << '\n';
        return;
    }
    const QString title = g_instance != nullptr ? QString::fromStdString(g_instance->Title()) : QString();
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
}  // namespace

void Application::ShowError(const std::string& message) { ShowMessage(QMessageBox::Critical, message); }

void Application::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError("Unknown error");
    }
}

void Application::SetErrorSink(std::function<void(const std::string&)> sink) { g_error_sink = std::move(sink); }

namespace {
std::function<std::vector<std::string>(const std::string&)> g_file_chooser_sink;

std::vector<std::string> LocalNames(const QStringList& names) {
    std::vector<std::string> paths;
    for (const QString& name : names) {
        if (!name.isEmpty()) paths.push_back(QFile::encodeName(name).toStdString());
    }
    return paths;
}
}  // namespace

void Application::ShowInformation(const std::string& message) { ShowMessage(QMessageBox::Information, message); }

std::vector<std::string> Application::AskFilesToOpen(const std::string& title, const std::string& filter) {
    if (g_file_chooser_sink) return g_file_chooser_sink(title);
    return LocalNames(QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString::fromStdString(title),
                                                    QString(), QString::fromStdString(filter)));
}

std::vector<std::string> Application::AskFileToSave(const std::string& title, const std::string& suggested,
                                                    const std::string& filter) {
    if (g_file_chooser_sink) return g_file_chooser_sink(title);
    return LocalNames({QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                    QFile::decodeName(suggested.c_str()),
                                                    QString::fromStdString(filter))});
}

void Application::SetFileChooserSink(std::function<std::vector<std::string>(const std::string& title)> sink) {
    g_file_chooser_sink = std::move(sink);
}

// ---- InputBlocker ----

namespace {

// Whether the object is, or belongs to, the modal window in front (an error
// box that a handler opened while input is blocked).
bool InsideActiveModalWindow(QObject* watched) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return false;
    }
    if (const auto* widget = qobject_cast<QWidget*>(watched)) {
        return widget->window() == modal;
    }
    if (const auto* window = qobject_cast<QWindow*>(watched)) {
        return window == modal->windowHandle();
    }
    return false;
}

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::TabletMove:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
                // A box opened meanwhile must take the key or click that
                // closes it, or the program would wait for it forever.
                return !InsideActiveModalWindow(watched);
            default:
                return false;
        }
    }
};

int g_blockers = 0;
InputFilter* g_filter = nullptr;

}  // namespace

struct InputBlocker::Impl {};

InputBlocker::InputBlocker() {
    if (g_blockers++ == 0 && QCoreApplication::instance() != nullptr) {
        g_filter = new InputFilter;
        QCoreApplication::instance()->installEventFilter(g_filter);
    }
}

InputBlocker::~InputBlocker() {
    if (--g_blockers > 0 || g_filter == nullptr) {
        return;
    }
    // Let the input that queued up meanwhile arrive and be dropped.
    if (QCoreApplication::instance() != nullptr) {
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        } while (timer.elapsed() < 20);
        QCoreApplication::instance()->removeEventFilter(g_filter);
    }
    delete g_filter;
    g_filter = nullptr;
}

// ---- Cursor and screen ----

CursorId ApplicationCursor() { return g_cursor; }

void SetApplicationCursor(CursorId cursor) {
    g_cursor = cursor;
    ApplyCursor();
}

Bounds ScreenBounds() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect g = screen->geometry();
    return Bounds{g.x(), g.y(), g.width(), g.height()};
}

bool OnWaylandDesktop() {
    if (!Env("WAYLAND_DISPLAY").empty() || Env("XDG_SESSION_TYPE") == "wayland") {
        return true;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return false;
    }
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        return true;
    }
    // A rootless XWayland server names its outputs "XWAYLAND0", "XWAYLAND1", ...
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->name().startsWith(QStringLiteral("XWAYLAND"))) {
            return true;
        }
    }
    return false;
}

bool ScreenGrabSupported() { return Application::PlatformName() == "xcb" && !OnWaylandDesktop(); }

PixelImage GrabScreenArea(int left, int top, int width, int height) {
    if (width <= 0 || height <= 0 || !ScreenGrabSupported()) {
        return {};
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    PixelImage result(width, height, kBlack);
    const QRect wanted(left, top, width, height);
    const QRect visible = wanted.intersected(screen->geometry());
    if (visible.isEmpty()) {
        return result;
    }
    const QImage shot = screen->grabWindow(0, visible.x(), visible.y(), visible.width(), visible.height())
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shot.height() && y < visible.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width() && x < visible.width(); ++x) {
            result.SetRaw(visible.x() - left + x, visible.y() - top + y, line[x] | 0xFF000000u);
        }
    }
    return result;
}

PixelImage RenderProgramWindows(int left, int top, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    PixelImage result(width, height, kBlack);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return result;
    }
    std::vector<QWidget*> windows;
    QWidget* active = QApplication::activeWindow();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && w != active) {
            windows.push_back(w);
        }
    }
    if (active != nullptr && active->isVisible()) {
        windows.push_back(active);
    }
    const QRect wanted(left, top, width, height);
    for (QWidget* w : windows) {
        const QRect place = w->geometry();
        const QRect visible = place.intersected(wanted);
        if (visible.isEmpty()) {
            continue;
        }
        const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            const int sy = y - place.top();
            if (sy >= drawn.height()) {
                break;
            }
            const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(sy));
            for (int x = visible.left(); x <= visible.right(); ++x) {
                const int sx = x - place.left();
                if (sx >= drawn.width()) {
                    break;
                }
                result.SetRaw(x - left, y - top, line[sx] | 0xFF000000u);
            }
        }
    }
    return result;
}

}  // namespace quintrel
