#pragma once
// The SDK keeps its X window to itself; these find it and place it.

class CL_DisplayWindow;

// The top-level X window of `window`, an OpenGL window of the SDK's; 0 if it has none. Makes
// that window's GL context current to ask for it, then releases it; the SDK makes it current
// again for its next draw.
unsigned long find_native_window(CL_DisplayWindow &window);

// Moves `native` so that a client area of width x height sits in the middle of the screen.
void centre_native_window(unsigned long native, int width, int height);
