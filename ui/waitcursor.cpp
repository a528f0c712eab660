#include "ui/waitcursor.h"

namespace quintrel {

TWaitCursor* WaitCursor = nullptr;

TWaitCursor::TWaitCursor() : saved_cursor_(ApplicationCursor()) {}

TWaitCursor::~TWaitCursor() { SetApplicationCursor(saved_cursor_); }

void TWaitCursor::Show() {
    ++show_count_;
    SetApplicationCursor(kCursorHourGlass);
}

void TWaitCursor::Hide() {
    if (show_count_ > 0) {
        --show_count_;
    }
    if (show_count_ == 0) {
        SetApplicationCursor(saved_cursor_);
    }
}

void TWaitCursor::SetCursor(CursorId cursor) { SetApplicationCursor(cursor); }

void InitializeWaitCursorUnit() {
    if (WaitCursor == nullptr) {
        WaitCursor = new TWaitCursor();
    }
}

void FinalizeWaitCursorUnit() {
    delete WaitCursor;
    WaitCursor = nullptr;
}

}  // namespace quintrel
