#pragma once
// The SDK's X11 window believes it has the keyboard focus from its creation on, whoever holds it,
// until the first focus change tells it otherwise. This asks the X server once, when the window
// is new, then follows the window's own focus signals: no round trip when the game asks.

#include <ClanLib/display.h>

// Starts following the focus of `window`, whose top-level X window is `native`. Call it right
// after the window is made, before its first keep-alive step.
void follow_window_focus(CL_DisplayWindow &window, unsigned long native);

// True while the followed window has the keyboard focus.
bool window_has_focus();
