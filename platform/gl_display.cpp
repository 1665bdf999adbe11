#include "platform/gl_display.h"

#include <ClanLib/core.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace
{
	// What the SDK's window asks for: double-buffered RGBA with at least 4 bits a colour and a
	// 16-bit depth buffer, or the same single-buffered when that is all there is.
	int double_buffered_visual[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 4, GLX_GREEN_SIZE, 4,
		GLX_BLUE_SIZE, 4, GLX_DEPTH_SIZE, 16, None};
	int single_buffered_visual[] = {GLX_RGBA, GLX_RED_SIZE, 4, GLX_GREEN_SIZE, 4, GLX_BLUE_SIZE, 4,
		GLX_DEPTH_SIZE, 16, None};

	enum class gl_support
	{
		no_display,
		no_glx,
		no_visual,
		usable,
	};

	bool has_visual(Display *display, int *attributes)
	{
		XVisualInfo *visual = glXChooseVisual(display, DefaultScreen(display), attributes);
		if (!visual)
			return false;
		XFree(visual);
		return true;
	}

	// On a connection of its own: the SDK opens its connection only inside the window's creation.
	gl_support probe_gl_support()
	{
		Display *display = XOpenDisplay(nullptr);
		if (!display)
			return gl_support::no_display;
		int error_base = 0, event_base = 0;
		gl_support support = gl_support::usable;
		if (!glXQueryExtension(display, &error_base, &event_base))
			support = gl_support::no_glx;
		else if (!has_visual(display, double_buffered_visual) && !has_visual(display, single_buffered_visual))
			support = gl_support::no_visual;
		XCloseDisplay(display);
		return support;
	}
}

void check_gl_display()
{
	switch (probe_gl_support())
	{
	case gl_support::no_glx:
		throw CL_Error("The X display has no OpenGL (its server lacks the GLX extension), "
			"so the game's window cannot be made.");
	case gl_support::no_visual:
		throw CL_Error("The X display's screen offers no OpenGL visual the game's window can use "
			"(RGBA with at least 4 bits a colour and a 16-bit depth buffer).");
	case gl_support::no_display:
	case gl_support::usable:
		break;
	}
}
