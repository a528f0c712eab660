#include "toolkit/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>

#include <cstdlib>
#include <iostream>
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

std::string DisplayFailureMessage(const std::string& platforms, const std::vector<QString>& messages) {
    std::string message;
    if (platforms.rfind("xcb", 0) == 0) {
        message = "cannot open a window: no X display answers at DISPLAY=\"" + qt::EnvironmentText("DISPLAY") + "\"";
    } else if (platforms.rfind("wayland", 0) == 0) {
        message = "cannot open a window: no usable Wayland display at WAYLAND_DISPLAY=\"" +
                  qt::EnvironmentText("WAYLAND_DISPLAY") + "\" (and DISPLAY is unset)";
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

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::uint64_t InactiveEpoch() { return g_inactive_epoch; }

QMargins& KnownFrameMargins() {
    static QMargins margins;
    return margins;
}

}  // namespace qt

std::optional<std::string> MissingDisplayReason() {
    if (!qt::EnvironmentText("QT_QPA_PLATFORM").empty() || !qt::EnvironmentText("DISPLAY").empty() ||
        !qt::EnvironmentText("WAYLAND_DISPLAY").empty()) {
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
    const std::string chosen = qt::EnvironmentText("QT_QPA_PLATFORM");
    std::string platforms = chosen;
    if (platforms.empty()) {
        platforms = !qt::EnvironmentText("DISPLAY").empty() ? "xcb" : "wayland";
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
    qt::ApplyCursor();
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

}  // namespace quintrel
