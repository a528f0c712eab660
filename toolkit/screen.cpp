#include "toolkit/screen.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

#include "toolkit/application.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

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
    if (!qt::EnvironmentText("WAYLAND_DISPLAY").empty() || qt::EnvironmentText("XDG_SESSION_TYPE") == "wayland") {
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
