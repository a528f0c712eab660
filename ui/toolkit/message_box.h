// Error messages shown to the user.
#pragma once

#include <functional>
#include <string>

namespace quintrel {

// Shows the text in a modal message box with an error icon and waits until
// the user closes it. With a hook set, the hook receives the text instead.
void ShowErrorMessage(const std::string& text);

// Replaces the message box (tests); an empty function restores it.
void SetErrorMessageHook(std::function<void(const std::string&)> hook);

}  // namespace quintrel
