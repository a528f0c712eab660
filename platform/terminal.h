// Whether the program's standard streams are terminals.
#pragma once

namespace quintrel {

enum class StandardStream { Output, Error };

// True when the stream is connected to a terminal (isatty).
bool IsTerminal(StandardStream stream);

}  // namespace quintrel
