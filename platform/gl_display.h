#pragma once
// The SDK's X11 window takes an OpenGL visual for granted: on a display without one it crashes
// while making the window. This asks first, cheaply: the driver is not woken for it.

// Raises CL_Error when the display certainly cannot give the game an OpenGL window: its server
// has no GLX extension, or its default screen has no visual that an RGBA OpenGL visual of at
// least 4 bits a colour (what the SDK asks for) could stand on. A display that cannot be opened
// at all is left to the SDK, which reports it in its own words.
void check_gl_display();
