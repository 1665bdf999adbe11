#include "platform/native_window.h"
#include "platform/own_display.h"

#include <ClanLib/display.h>
#include <ClanLib/gl.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/glx.h>

namespace
{
	int ignore_x_error(Display *, XErrorEvent *)
	{
		return 0;
	}

	// The window may be gone by the time it is moved, and Xlib's default handler would end the
	// process over it. The handler is process wide, so it is only swapped for the requests made
	// here, then handed back.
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

	bool has_title(Display *display, Window window)
	{
		XTextProperty name;
		if (!XGetWMName(display, window, &name))
			return false;
		XFree(name.value);
		return true;
	}
}

unsigned long find_native_window(CL_DisplayWindow &window)
{
	// An SDK state of the window's own makes its GL context current on this thread, on the SDK's
	// connection, with the window it draws into. When the state goes, the context is released,
	// and the SDK makes it current again for its next draw, as it does for every load.
	Display *display = nullptr;
	Window native = None;
	{
		CL_OpenGLState state(window.get_gc());
		state.set_active();
		display = glXGetCurrentDisplay();
		native = glXGetCurrentDrawable();
	}
	if (!display || native == None)
		return 0;

	// The SDK draws into a child of its top-level window, which alone carries the title; a window
	// manager may have put that top-level into a frame of its own, below the root.
	for (;;)
	{
		if (has_title(display, native))
			return native;
		Window root = None, parent = None, *children = nullptr;
		unsigned int count = 0;
		if (!XQueryTree(display, native, &root, &parent, &children, &count))
			return 0;
		if (children)
			XFree(children);
		if (parent == root || parent == None)
			return native;
		native = parent;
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
