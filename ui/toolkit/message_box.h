// Error messages for the user: a modal box with the program's title, an
// error icon and an OK button.
//
//   ShowErrorMessage("Cannot create file \"1.jpg\"");
//
// Tests take the messages instead of a box:
//   SetErrorMessageHook([&](const std::string& text) { messages.push_back(text); });
//   ...
//   SetErrorMessageHook(nullptr);
#pragma once

#include <functional>
#include <string>

namespace quintrel {

// Shows `text` in a modal message box and returns once the user closed it.
// Without a graphical application the text goes to stderr instead.
void ShowErrorMessage(const std::string& text);

// While set, ShowErrorMessage (and every error a handler ends with, see
// Application::RunHandler) is handed to `hook` and no box opens. nullptr
// restores the box.
void SetErrorMessageHook(std::function<void(const std::string&)> hook);

}  // namespace quintrel
