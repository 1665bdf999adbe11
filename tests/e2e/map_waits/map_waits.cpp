// Preloaded into the game by a test: a top-level window is on the screen by the time XMapRaised
// returns, as where the window manager maps it at once. The SDK does not wait for its map, so
// without this, what a window manager does to the stacking at the map would race the game.

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace
{
	const auto poll_interval = std::chrono::milliseconds(5);
	const auto map_timeout = std::chrono::seconds(5);

	bool viewable(Display *display, Window window)
	{
		XWindowAttributes attributes;
		return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
	}
}

extern "C" __attribute__((visibility("default"))) int XMapRaised(Display *display, Window window)
{
	using map_function = int (*)(Display *, Window);
	static const map_function real_map_raised = reinterpret_cast<map_function>(dlsym(RTLD_NEXT, "XMapRaised"));
	const int result = real_map_raised(display, window);
	const auto deadline = std::chrono::steady_clock::now() + map_timeout;
	while (!viewable(display, window) && std::chrono::steady_clock::now() < deadline)
		std::this_thread::sleep_for(poll_interval);
	return result;
}
