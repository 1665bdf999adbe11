#pragma once
// Part of a window's contents, grabbed back to back: reading only the rows a test watches keeps
// each grab short, so changes that last a fraction of a second are timed finely.

#include "pixels.h"

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>

struct window_area
{
	int x = 0, y = 0;  // top-left in window coordinates
	int width = 0, height = 0;
};

// Grabs the area again and again for up to `duration`, handing each image and the moment it
// was read (the middle of the grab's round trip) to `look`, which returns false to stop early.
// Each image has the area's top-left corner at (0, 0). False if a grab failed (the window
// unmapped or gone, or the area reaching outside it).
bool watch_window_area(Display *display, Window window, const window_area &area, std::chrono::milliseconds duration,
	const std::function<bool(std::chrono::steady_clock::time_point taken, const rgb_image &image)> &look);
