#include "ui/toolkit/message_box.h"

#include <utility>

#include "ui/toolkit/application.h"

namespace quintrel {

// The application object owns the one error sink, so that the errors of
// handlers and the messages of the program reach the same place.
void ShowErrorMessage(const std::string& text) { Application::ShowError(text); }

void SetErrorMessageHook(std::function<void(const std::string&)> hook) { Application::SetErrorSink(std::move(hook)); }

}  // namespace quintrel
