#include "platform/gl_display.h"
#include "platform/own_display.h"

#include <ClanLib/core.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bitset>

namespace
{
	// The SDK asks for RGBA with at least 4 bits of red, green and blue; GLX gives RGBA only on
	// true-colour and direct-colour visuals.
	const int min_bits_a_colour = 4;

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
}

// On a connection of its own: the SDK opens its connection only inside the window's creation.
void check_gl_display()
{
	own_display connection;
	Display *display = connection.display;
	if (!display)
		return;
	int opcode = 0, event_base = 0, error_base = 0;
	if (!XQueryExtension(display, "GLX", &opcode, &event_base, &error_base))
		throw CL_Error("The X display has no OpenGL (its server lacks the GLX extension), "
			"so the game's window cannot be made.");
	if (!has_rgba_visual(display))
		throw CL_Error("The X display's screen has no true-colour visual of at least 4 bits a colour "
			"for OpenGL, so the game's window cannot be made.");
}
