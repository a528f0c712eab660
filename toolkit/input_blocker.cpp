#include "toolkit/input_blocker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace quintrel {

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

}  // namespace quintrel
