#pragma once
// The SDK's X11 window takes an OpenGL visual for granted: on a display without one it crashes
// while making the window. This asks first.

// Raises CL_Error when the display cannot give the game an OpenGL window: no GLX extension, or
// no visual among those the SDK asks for on the default screen. A display that cannot be opened
// at all is left to the SDK, which reports it in its own words.
void check_gl_display();
