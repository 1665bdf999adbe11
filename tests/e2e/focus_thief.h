#pragma once
// A window of the test's own that takes the input focus from the game.

#include "x_window.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

// A small window at the top left, away from the game's centred one. There is no window manager,
// so the test itself hands it the focus, once it is mapped.
class focus_thief
{
public:
	explicit focus_thief(Display *display) : display(display)
	{
		const int size = 32;
		window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, size, size, 0, 0, 0);
		XMapWindow(display, window);
		XSync(display, False);
	}
	~focus_thief()
	{
		XDestroyWindow(display, window);
		XSync(display, False);
	}
	focus_thief(const focus_thief &) = delete;
	focus_thief &operator=(const focus_thief &) = delete;

	// Waits (bounded) until the window is mapped: only then can it take the focus.
	bool wait_until_viewable(std::chrono::milliseconds timeout) const
	{
		auto deadline = std::chrono::steady_clock::now() + timeout;
		for (;;)
		{
			auto geometry = get_window_geometry(display, window);
			if (geometry && geometry->viewable)
				return true;
			if (std::chrono::steady_clock::now() >= deadline)
				return false;
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		}
	}

	Window id() const { return window; }

private:
	Display *display;
	Window window = 0;
};
