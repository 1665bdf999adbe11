/*
 * Passes each swap on to the next library's glXSwapBuffers, then calls after_buffer_swap on the
 * same thread.
 */
#include "swap_wrapper.h"

#include <dlfcn.h>

namespace
{
	using swap_function = void (*)(Display *, GLXDrawable);

	swap_function next_swap()
	{
		// Looked up once, on the first swap, and kept for the process.
		static const swap_function next = reinterpret_cast<swap_function>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
		return next;
	}
}

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
	swap_function next = next_swap();
	if (next)
		next(display, drawable);
	after_buffer_swap(display, drawable);
}
