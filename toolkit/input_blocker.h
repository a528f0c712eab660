// Input blocking during long handlers.
#pragma once

namespace quintrel {

// While alive, mouse, key and wheel input to the program is discarded, but
// for a modal box opened meanwhile (an error message), which stays usable. On
// destruction the input that arrived meanwhile is flushed and dropped before
// the filter goes, so clicks made during a long handler do not act afterwards.
class InputBlocker {
public:
    InputBlocker();
    ~InputBlocker();
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;
};

}  // namespace quintrel
