#include "toolkit/cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "toolkit/qt_widgets.h"

namespace quintrel {

namespace {

CursorId g_cursor = kCursorDefault;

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

}  // namespace

namespace qt {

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

}  // namespace qt

CursorId ApplicationCursor() { return g_cursor; }

void SetApplicationCursor(CursorId cursor) {
    g_cursor = cursor;
    qt::ApplyCursor();
}

}  // namespace quintrel
