#include "platform/native_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace
{
	// The SDK maps its window and syncs before returning, so a short wait only covers slow servers.
	const auto find_timeout = std::chrono::seconds(2);
	const auto find_retry_interval = std::chrono::milliseconds(50);

	// Root children, plus one level below them for window managers that reparent into frames.
	const int search_depth = 2;

	// The SDK's connection is not reachable, so each call opens its own: cheap, and never left
	// pointing at a server that has gone away.
	struct own_display
	{
		Display *const display = XOpenDisplay(nullptr);
		~own_display() { if (display) XCloseDisplay(display); }
	};

	int ignore_x_error(Display *, XErrorEvent *)
	{
		return 0;
	}

	// Windows can vanish between listing and asking for their name, and Xlib's default
	// handler would end the process over it. The handler is process wide, so it is only
	// swapped for the requests made here, then handed back.
	struct x_errors_ignored
	{
		Display *const display;
		int (*const previous)(Display *, XErrorEvent *);

		explicit x_errors_ignored(Display *display)
		: display(display), previous((XSync(display, False), XSetErrorHandler(ignore_x_error)))
		{
		}
		~x_errors_ignored()
		{
			XSync(display, False);
			XSetErrorHandler(previous);
		}
	};

	bool has_title(Display *display, Window window, const std::string &title)
	{
		char *name = nullptr;
		bool same = false;
		if (XFetchName(display, window, &name) && name)
		{
			same = (title == name);
			XFree(name);
		}
		return same;
	}

	// Later children are higher in the stacking order, so the last match is the topmost one.
	Window find_titled(Display *display, Window parent, const std::string &title, int depth)
	{
		Window root_return, parent_return, *children = nullptr;
		unsigned int count = 0;
		if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count))
			return 0;

		Window found = 0;
		for (unsigned int i = count; i-- > 0 && !found;)
		{
			if (has_title(display, children[i], title))
				found = children[i];
			else if (depth > 1)
				found = find_titled(display, children[i], title, depth - 1);
		}
		if (children)
			XFree(children);
		return found;
	}
}

unsigned long find_native_window(const std::string &title)
{
	own_display connection;
	Display *display = connection.display;
	if (!display)
		return 0;

	const auto deadline = std::chrono::steady_clock::now() + find_timeout;
	for (;;)
	{
		Window found;
		{
			x_errors_ignored guard(display);
			found = find_titled(display, DefaultRootWindow(display), title, search_depth);
		}
		if (found || std::chrono::steady_clock::now() >= deadline)
			return found;
		std::this_thread::sleep_for(find_retry_interval);
	}
}

void centre_native_window(unsigned long native, int width, int height)
{
	own_display connection;
	Display *display = connection.display;
	if (!display || native == 0)
		return;

	// The SDK opens its window at the top left corner; the game wants it in the middle.
	const int screen = DefaultScreen(display);
	const int x = (DisplayWidth(display, screen) - width) / 2;
	const int y = (DisplayHeight(display, screen) - height) / 2;

	x_errors_ignored guard(display);
	XMoveWindow(display, native, x, y);
}
