#include "platform/gl_display.h"

#include <ClanLib/core.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bitset>

namespace
{
	// The SDK asks for RGBA with at least 4 bits of red, green and blue; GLX gives RGBA only on
	// true-colour and direct-colour visuals.
	const int min_bits_a_colour = 4;

	enum class gl_support
	{
		no_display,
		no_glx,
		no_visual,
		possible,
	};

	int bits_in(unsigned long mask)
	{
		return static_cast<int>(std::bitset<sizeof mask * 8>(mask).count());
	}

	// From the visuals the connection brought with it: no round trip.
	bool has_rgba_visual(Display *display)
	{
		bool found = false;
		for (int visual_class : {TrueColor, DirectColor})
		{
			XVisualInfo wanted{};
			wanted.screen = DefaultScreen(display);
			wanted.c_class = visual_class;
			int count = 0;
			XVisualInfo *visuals = XGetVisualInfo(display, VisualScreenMask | VisualClassMask, &wanted, &count);
			for (int i = 0; i < count; ++i)
				found = found || (bits_in(visuals[i].red_mask) >= min_bits_a_colour &&
					bits_in(visuals[i].green_mask) >= min_bits_a_colour &&
					bits_in(visuals[i].blue_mask) >= min_bits_a_colour);
			if (visuals)
				XFree(visuals);
		}
		return found;
	}

	// On a connection of its own: the SDK opens its connection only inside the window's creation.
	gl_support probe_gl_support()
	{
		Display *display = XOpenDisplay(nullptr);
		if (!display)
			return gl_support::no_display;
		int opcode = 0, event_base = 0, error_base = 0;
		gl_support support = gl_support::possible;
		if (!XQueryExtension(display, "GLX", &opcode, &event_base, &error_base))
			support = gl_support::no_glx;
		else if (!has_rgba_visual(display))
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
		throw CL_Error("The X display's screen has no true-colour visual of at least 4 bits a colour "
			"for OpenGL, so the game's window cannot be made.");
	case gl_support::no_display:
	case gl_support::possible:
		break;
	}
}
