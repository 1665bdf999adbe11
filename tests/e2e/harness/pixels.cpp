/*
 * Captures X windows as rgb_image values and works on them. grab_window reads a mapped window
 * through XGetImage and scales each channel to 0..255 with channel_reader. wait_for_frame re-grabs
 * until a caller's condition holds or time runs out. find_runs_in_row finds matching horizontal
 * spans. save_png and load_png move images to and from files through libpng's simplified API, and
 * save_debug_png picks a directory for them.
 */
#include "pixels.h"

#include <X11/Xutil.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
	const auto frame_poll_interval = std::chrono::milliseconds(20);

	// A mask of 0 gives 0.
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
		// With mask 0xff00, the shift is 8 and max is 0xff, so pixel 0x123456 gives 0x34 = 52.
		// With a 5-bit mask 0xf800, max is 31, so 31 maps to 255. A channel with mask 0 reads as
		// 0.
		int operator()(unsigned long pixel) const
		{
			return max ? static_cast<int>(((pixel & mask) >> shift) * 255 / max) : 0;
		}
		unsigned long mask;
		int shift;
		unsigned long max;
	};
}

rgb_image image_from_ximage(XImage *image, int width, int height)
{
	const channel_reader red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
	rgb_image result(width, height);
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			// XGetPixel deals with the image's byte order and bits per pixel.
			const unsigned long pixel = XGetPixel(image, x, y);
			rgb &p = result.at(x, y);
			p.r = red(pixel);
			p.g = green(pixel);
			p.b = blue(pixel);
		}
	return result;
}

bool rgb_image::has_non_black() const
{
	for (const rgb &p : pixels)
		if (p.r || p.g || p.b)
			return true;
	return false;
}

bool rgb_image::same_colours(const rgb_image &other) const
{
	if (w != other.w || h != other.h)
		return false;
	for (size_t i = 0; i < pixels.size(); ++i)
		if (pixels[i].r != other.pixels[i].r || pixels[i].g != other.pixels[i].g || pixels[i].b != other.pixels[i].b)
			return false;
	return true;
}

std::optional<rgb_image> grab_window(Display *display, Window window)
{
	XWindowAttributes attributes;
	// Only viewable windows are read, because XGetImage needs the window mapped.
	if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
		return std::nullopt;
	XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
	if (!image)
		return std::nullopt;
	rgb_image result = image_from_ximage(image, attributes.width, attributes.height);
	XDestroyImage(image);
	return result;
}

std::optional<rgb_image> wait_for_frame(Display *display, Window window,
	const std::function<bool(const rgb_image &)> &condition, std::chrono::milliseconds timeout)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;)
	{
		// At least one grab is tried, even with a zero timeout. The deadline is checked after each
		// attempt, so the last grab can begin just before it.
		auto frame = grab_window(display, window);
		if (frame && condition(*frame))
			return frame;
		if (std::chrono::steady_clock::now() >= deadline)
			return std::nullopt;
		std::this_thread::sleep_for(frame_poll_interval);
	}
}

std::vector<pixel_run> find_runs_in_row(const rgb_image &image, int y, const std::function<bool(const rgb &)> &matches)
{
	std::vector<pixel_run> runs;
	int start = -1;
	// Going one step past the last column closes a run that reaches the right edge. Runs hold
	// their first column and the first column after them; matches at 2, 3 and 4 give {2, 5}.
	for (int x = 0; x <= image.width(); ++x)
	{
		bool inside = x < image.width() && matches(image.at(x, y));
		if (inside && start < 0)
			start = x;
		if (!inside && start >= 0)
		{
			runs.push_back({start, x});
			start = -1;
		}
	}
	return runs;
}

bool save_png(const rgb_image &image, const std::string &path)
{
	png_image out;
	// The simplified API needs a zeroed png_image with only `version` set before use.
	std::memset(&out, 0, sizeof out);
	out.version = PNG_IMAGE_VERSION;
	out.width = static_cast<png_uint_32>(image.width());
	out.height = static_cast<png_uint_32>(image.height());
	out.format = PNG_FORMAT_RGB;
	std::vector<png_byte> buffer(static_cast<size_t>(image.width()) * image.height() * 3);
	size_t i = 0;
	for (int y = 0; y < image.height(); ++y)
		for (int x = 0; x < image.width(); ++x)
		{
			const rgb &p = image.at(x, y);
			buffer[i++] = static_cast<png_byte>(p.r);
			buffer[i++] = static_cast<png_byte>(p.g);
			buffer[i++] = static_cast<png_byte>(p.b);
		}
	// A row stride of 0 means rows are packed at width * 3 bytes, as the buffer was filled. The
	// alpha channel is not written.
	return png_image_write_to_file(&out, path.c_str(), 0, buffer.data(), 0, nullptr) != 0;
}

std::optional<rgb_image> load_png(const std::string &path)
{
	png_image in;
	std::memset(&in, 0, sizeof in);
	in.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&in, path.c_str()))
		return std::nullopt;
	// The format is set after the header is read so that any PNG is converted to RGBA. It must
	// come before PNG_IMAGE_SIZE, which sizes the buffer from it.
	in.format = PNG_FORMAT_RGBA;
	std::vector<png_byte> buffer(PNG_IMAGE_SIZE(in));
	if (!png_image_finish_read(&in, nullptr, buffer.data(), 0, nullptr))
	{
		png_image_free(&in);
		return std::nullopt;
	}
	rgb_image result(static_cast<int>(in.width), static_cast<int>(in.height));
	size_t i = 0;
	for (int y = 0; y < result.height(); ++y)
		for (int x = 0; x < result.width(); ++x)
		{
			rgb &p = result.at(x, y);
			p.r = buffer[i++];
			p.g = buffer[i++];
			p.b = buffer[i++];
			p.a = buffer[i++];
		}
	return result;
}

std::string save_debug_png(const rgb_image &image, const std::string &name)
{
	// The directory is E2E_ARTIFACT_DIR, then TMPDIR, then /tmp, skipping unset or empty
	// variables. An empty return means the write failed.
	const char *dir = std::getenv("E2E_ARTIFACT_DIR");
	if (!dir || !*dir)
		dir = std::getenv("TMPDIR");
	std::string path = std::string(dir && *dir ? dir : "/tmp") + "/" + name + ".png";
	return save_png(image, path) ? path : std::string();
}
