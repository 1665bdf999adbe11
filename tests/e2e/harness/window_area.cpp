#include "window_area.h"

#include <X11/Xutil.h>

namespace
{
	// The grab itself, and the moment halfway through its round trip: the server read the
	// pixels somewhere in between, and converting them afterwards would only blur the time.
	std::optional<rgb_image> grab_and_time(Display *display, Window window, const window_area &area,
		std::chrono::steady_clock::time_point &taken)
	{
		const auto before = std::chrono::steady_clock::now();
		// An unviewable window or an area outside it is an X error, which the test's connection logs.
		XImage *image = XGetImage(display, window, area.x, area.y, static_cast<unsigned>(area.width),
			static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
		taken = before + (std::chrono::steady_clock::now() - before) / 2;
		if (!image)
			return std::nullopt;
		rgb_image result = image_from_ximage(image, area.width, area.height);
		XDestroyImage(image);
		return result;
	}
}

bool watch_window_area(Display *display, Window window, const window_area &area, std::chrono::milliseconds duration,
	const std::function<bool(std::chrono::steady_clock::time_point taken, const rgb_image &image)> &look)
{
	const auto end = std::chrono::steady_clock::now() + duration;
	while (std::chrono::steady_clock::now() < end)
	{
		std::chrono::steady_clock::time_point taken;
		auto image = grab_and_time(display, window, area, taken);
		if (!image)
			return false;
		if (!look(taken, *image))
			break;
	}
	return true;
}
