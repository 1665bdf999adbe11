#pragma once
// The SDK keeps its X window to itself; these find it by title and place it.

#include <string>

// The top-level X window whose WM_NAME is `title`, waiting briefly for it to appear; 0 if none.
unsigned long find_native_window(const std::string &title);

// Moves `native` so that a client area of width x height sits in the middle of the screen.
void centre_native_window(unsigned long native, int width, int height);
