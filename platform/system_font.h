#pragma once
// A font by typeface name, as the SDK builds one on Windows; its own X11 target gives none.

#include <ClanLib/display.h>
#include <string>

// Renders characters 32..255 of the nearest installed match for `typeface` into a sprite font.
// `height` is the character cell height in pixels (ascent + descent), `width` the average
// character width (0 keeps the face's own aspect). Needs a CL_DisplayWindow to exist already.
// Throws CL_Error when no face can be loaded.
CL_Font make_system_font(const std::string &typeface, int height, int width, bool bold, bool italic,
	bool underline, bool strikeout);
