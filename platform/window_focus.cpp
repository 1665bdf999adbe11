#include "platform/window_focus.h"
#include "platform/own_display.h"

#include <X11/Xlib.h>

namespace
{
	bool focused = false;
	// The window is never released, so its signals outlive these connections.
	CL_SlotContainer focus_slots;

	void on_got_focus()
	{
		focused = true;
	}

	void on_lost_focus()
	{
		focused = false;
	}

	// Whether the focus window is `native` or the SDK's drawing window inside it. With the focus
	// following the pointer (PointerRoot), the keys go to the window under the pointer, where
	// start-up puts it.
	bool focus_is_in(Display *display, Window native)
	{
		Window focus = None;
		int revert_to = 0;
		XGetInputFocus(display, &focus, &revert_to);
		if (focus == static_cast<Window>(PointerRoot) || focus == native)
			return true;
		if (focus == None)
			return false;
		Window root = None, parent = None;
		Window *children = nullptr;
		unsigned int count = 0;
		bool inside = false;
		if (XQueryTree(display, native, &root, &parent, &children, &count))
		{
			for (unsigned int i = 0; i < count; ++i)
				inside = inside || children[i] == focus;
			if (children)
				XFree(children);
		}
		return inside;
	}
}

void follow_window_focus(CL_DisplayWindow &window, unsigned long native)
{
	// The SDK's connection is not reachable: ask on one of our own. Without one, or without the
	// native window, keep the SDK's belief.
	focused = window.has_focus();
	if (native)
	{
		own_display connection;
		if (connection.display)
			focused = focus_is_in(connection.display, native);
	}
	focus_slots.connect(window.sig_got_focus(), &on_got_focus);
	focus_slots.connect(window.sig_lost_focus(), &on_lost_focus);
}

bool window_has_focus()
{
	return focused;
}
