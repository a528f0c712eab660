// An error box that opens while input is blocked (a handler that runs inside
// a long one fails) must still take the key or click that closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "toolkit/application.h"
#include "toolkit/input_blocker.h"

namespace quintrel {
namespace {

TEST(InputBlocker, LeavesAModalErrorBoxUsable) {
    Application::SetErrorSink(nullptr);
    bool forced = false;
    // The user presses Esc on the box as soon as it is there.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
    });
    press.start(20);
    // Should the key not reach it, the test closes the box itself rather
    // than hang.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&forced] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            forced = true;
            box->close();
        }
    });
    rescue.start(5000);
    {
        InputBlocker blocker;
        Application::ShowError("Something went wrong while the processor page was filled");
    }
    EXPECT_FALSE(forced) << "the box did not take the key";
}

}  // namespace
}  // namespace quintrel
