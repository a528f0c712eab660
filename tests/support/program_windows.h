// The program's windows as its start-up makes them, for the window tests:
// the wait cursor, Form1 to Form7, Form1 the main window. Messages the
// program would show in a box are collected instead. All of it goes when
// this object goes.
#pragma once

#include <string>
#include <vector>

#include "ui/forms.h"
#include "toolkit/application.h"
#include "ui/waitcursor.h"

namespace quintrel::test {

class ProgramWindows {
public:
    explicit ProgramWindows(std::vector<std::string>& messages) {
        InitializeWaitCursorUnit();
        try {
            CreateForms();
        } catch (...) {
            FinalizeWaitCursorUnit();
            throw;
        }
        Application::Instance()->SetMainForm(*Form1);
        Application::SetErrorSink([&messages](const std::string& text) { messages.push_back(text); });
    }

    ~ProgramWindows() {
        Application::SetErrorSink(nullptr);
        ReleaseForms();
        FinalizeWaitCursorUnit();
    }

    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;
};

}  // namespace quintrel::test
