// The program-wide cursor.
#pragma once

namespace quintrel {

// The program-wide cursor, as cursor identifiers: 0 is the default cursor
// (each window shows its own), -11 the hourglass; -2 arrow, -3 cross,
// -4 I-beam, -21 pointing hand are known too. Any value but 0 shows over all
// of the program's windows.
using CursorId = short;
inline constexpr CursorId kCursorDefault = 0;
inline constexpr CursorId kCursorArrow = -2;
inline constexpr CursorId kCursorCross = -3;
inline constexpr CursorId kCursorIBeam = -4;
inline constexpr CursorId kCursorHourGlass = -11;
inline constexpr CursorId kCursorHandPoint = -21;
CursorId ApplicationCursor();
// Unknown identifiers show the arrow. Works before the Application exists
// (the cursor then takes effect when it is created).
void SetApplicationCursor(CursorId cursor);

}  // namespace quintrel
