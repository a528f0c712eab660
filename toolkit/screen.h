// The screen: its size, the desktop it belongs to, and pictures of what it
// shows.
#pragma once

#include "graphics/types.h"

namespace quintrel {

// The primary screen's size in pixels.
Bounds ScreenBounds();
// The screen's pixels in the rectangle as the screen shows them (window
// frames and other programs' windows included); parts outside the screen
// come back black. Empty when the platform cannot read the screen.
PixelImage GrabScreenArea(int left, int top, int width, int height);
// Whether the program runs on a Wayland desktop: WAYLAND_DISPLAY is set,
// XDG_SESSION_TYPE is "wayland", the platform is Wayland's, or the X server
// is a rootless XWayland. There the X root window holds no picture of the
// screen: reading it fails, and crashes some XWayland servers outright.
bool OnWaylandDesktop();
// Whether GrabScreenArea reads the real screen: on X11 only, and never on a
// Wayland desktop.
bool ScreenGrabSupported();
// The program's own visible windows drawn where they stand on the screen
// (client areas only, the active window on top), black elsewhere: what a
// screen grab can show where the screen itself cannot be read.
PixelImage RenderProgramWindows(int left, int top, int width, int height);

}  // namespace quintrel
