// Whether the program's standard streams are terminals.
#pragma once

namespace quintrel {

enum class StandardStream { Output, Error };

// True when the stream is connected to a terminal (isatty).
bool IsTerminal(StandardStream stream);

// The width in columns of the terminal the stream is connected to, as it is
// now (the user may resize the window at any time); 0 when the stream is not
// a terminal or the terminal does not say.
int TerminalColumns(StandardStream stream);

}  // namespace quintrel
