#pragma once
// The buffer swap seen from a library preloaded into a program: libclanGL imports glXSwapBuffers
// directly (it asks glXGetProcAddressARB only for extensions), so a library that defines the
// symbol stands in front of libGL's. This one defines it, swaps with libGL's own, and then
// hands the swap to its library's `after_buffer_swap`.

#include <GL/glx.h>

// Each library that links the wrapper defines this; it runs on the swapping thread once the
// frame has been handed to libGL.
void after_buffer_swap(Display *display, GLXDrawable drawable);
