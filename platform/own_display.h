#pragma once
// A connection to the X display of our own, closed when it goes out of scope. The SDK's connection
// is not reachable from here; ours is cheap, and usable whether or not the SDK's context is
// current on the calling thread.

#include <X11/Xlib.h>

struct own_display
{
	Display *const display = XOpenDisplay(nullptr);
	~own_display() { if (display) XCloseDisplay(display); }
};
