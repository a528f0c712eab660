// The hourglass shown over all of the program's windows while long work
// runs. Show and Hide nest: only the Hide that matches the first Show puts
// the cursor back.
#pragma once

#include "toolkit/cursor.h"

namespace quintrel {

class TWaitCursor {
public:
    // Remembers the program-wide cursor in force now.
    TWaitCursor();
    // Puts the remembered cursor back, however many Show calls are open.
    virtual ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    // Counts one more user of the hourglass and shows it (on every call).
    void Show();
    // Counts one user less (never below 0); when none is left, puts the
    // remembered cursor back.
    void Hide();
    // Sets the program-wide cursor.
    void SetCursor(CursorId cursor);

    CursorId SavedCursor() const { return saved_cursor_; }
    int ShowCount() const { return show_count_; }

private:
    CursorId saved_cursor_;
    int show_count_ = 0;
};

// The one wait cursor of the program; exists between the unit's start-up and
// finishing steps.
extern TWaitCursor* WaitCursor;

// Start-up step: creates WaitCursor (only the first time).
void InitializeWaitCursorUnit();
// Finishing step: releases WaitCursor, which restores the cursor it saved.
void FinalizeWaitCursorUnit();

}  // namespace quintrel
