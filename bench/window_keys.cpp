/*
 * Opens a private X connection, finds a program's top-level window by exact title, and ends that
 * program with a synthetic Escape key. The constructor must succeed before find_top_level or
 * send_escape is used; both share the one connection, which the destructor closes. send_escape
 * focuses the largest visible descendant of the window, presses and releases Escape through XTEST,
 * then waits for the server.
 */
#include "window_keys.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>

#include <stdexcept>

// Windows come and go between the runner's requests; an error about one that is gone is no fault.
static int ignore_x_error(Display *, XErrorEvent *)
{
	return 0;
}

Window_Keys::Window_Keys(const std::string &display_name)
{
	display = XOpenDisplay(display_name.c_str());
	if (!display)
		throw std::runtime_error("cannot open X display " + display_name);
	// Xlib error handlers are process-wide, so this silences errors on every request this
	// connection makes.
	XSetErrorHandler(ignore_x_error);
	// The programs under measure must not inherit this connection.
	fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
	int event_base, error_base, major, minor;
	if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
		throw std::runtime_error("the X server has no XTEST extension");
}

Window_Keys::~Window_Keys()
{
	XCloseDisplay(display);
}

Window Window_Keys::find_top_level(const std::string &title)
{
	Window root, parent, *children = nullptr;
	unsigned int count = 0;
	Window found = None;
	if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
		return None;
	// Only the root's direct children are searched; the first exact title match wins and ends the
	// loop.
	for (unsigned int i = 0; i < count && found == None; ++i)
	{
		char *name = nullptr;
		// XFetchName returns zero, or leaves the name null, for untitled windows; those are
		// skipped.
		if (XFetchName(display, children[i], &name) && name)
		{
			if (title == name)
				found = children[i];
			XFree(name);
		}
	}
	if (children)
		XFree(children);
	return found;
}

// The descendant with the largest area: the SDK draws into a child of its top-level window.
static Window largest_descendant(Display *display, Window window, long &best_area)
{
	Window best = None;
	Window root, parent, *children = nullptr;
	unsigned int count = 0;
	if (!XQueryTree(display, window, &root, &parent, &children, &count))
		return None;
	for (unsigned int i = 0; i < count; ++i)
	{
		XWindowAttributes attributes;
		if (XGetWindowAttributes(display, children[i], &attributes))
		{
			// The product is taken in long so a large window's area cannot overflow int.
			const long area = static_cast<long>(attributes.width) * attributes.height;
			// Strict comparison keeps the first window on a tie, and since best_area starts at
			// zero a zero-sized window never wins.
			if (area > best_area)
			{
				best_area = area;
				best = children[i];
			}
		}
		// best_area is shared across the recursion, so a subtree result is non-None only when it
		// beat everything seen so far, this child included.
		const Window deeper = largest_descendant(display, children[i], best_area);
		if (deeper != None)
			best = deeper;
	}
	if (children)
		XFree(children);
	return best;
}

void Window_Keys::send_escape(Window top_level)
{
	long best_area = 0;
	Window drawing = largest_descendant(display, top_level, best_area);
	// No descendant has any area, so the key goes to the top-level window itself.
	if (drawing == None)
		drawing = top_level;
	XSetInputFocus(display, drawing, RevertToParent, CurrentTime);
	const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
	XTestFakeKeyEvent(display, escape, True, CurrentTime);
	XTestFakeKeyEvent(display, escape, False, CurrentTime);
	// XSync makes sure the server has processed the focus change and both key events before this
	// returns.
	XSync(display, False);
}
