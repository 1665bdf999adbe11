#include "window_area.h"

#include <X11/Xutil.h>

namespace
{
	int lowest_set_bit(unsigned long mask)
	{
		int shift = 0;
		while (mask && !(mask & 1))
		{
			mask >>= 1;
			++shift;
		}
		return shift;
	}

	// One colour channel scaled to 0..255, whatever the visual's depth.
	struct channel_reader
	{
		explicit channel_reader(unsigned long channel_mask)
			: mask(channel_mask), shift(lowest_set_bit(channel_mask)), max(channel_mask >> shift)
		{
		}
		int operator()(unsigned long pixel) const
		{
			return max ? static_cast<int>(((pixel & mask) >> shift) * 255 / max) : 0;
		}
		unsigned long mask;
		int shift;
		unsigned long max;
	};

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
		const channel_reader red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
		rgb_image result(area.width, area.height);
		for (int y = 0; y < area.height; ++y)
			for (int x = 0; x < area.width; ++x)
			{
				const unsigned long pixel = XGetPixel(image, x, y);
				rgb &p = result.at(x, y);
				p.r = red(pixel);
				p.g = green(pixel);
				p.b = blue(pixel);
			}
		XDestroyImage(image);
		return result;
	}
}

std::optional<rgb_image> grab_window_area(Display *display, Window window, const window_area &area)
{
	std::chrono::steady_clock::time_point taken;
	return grab_and_time(display, window, area, taken);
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
