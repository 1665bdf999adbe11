#pragma once
// What the window shows: XGetImage of a window into an RGB image, and PNG in and out.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct rgb
{
	int r = 0, g = 0, b = 0, a = 255;  // a is 255 for grabbed frames; PNGs keep theirs
};

class rgb_image
{
public:
	rgb_image() = default;
	rgb_image(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height) {}

	int width() const { return w; }
	int height() const { return h; }
	bool empty() const { return pixels.empty(); }

	const rgb &at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
	rgb &at(int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; }

	// Any pixel that is not pure black (a fresh X window is black before the first frame).
	bool has_non_black() const;

	// The same size, and every pixel of the same red, green and blue (alpha aside).
	bool same_colours(const rgb_image &other) const;

private:
	int w = 0, h = 0;
	std::vector<rgb> pixels;
};

// The window's current contents; nothing if it cannot be read (e.g. it went away).
std::optional<rgb_image> grab_window(Display *display, Window window);

// The top-left width x height pixels of an image read from the server, whatever its visual.
rgb_image image_from_ximage(XImage *image, int width, int height);

// Grabs frames until `condition` holds for one, which is returned; nothing after `timeout`.
std::optional<rgb_image> wait_for_frame(Display *display, Window window,
	const std::function<bool(const rgb_image &)> &condition, std::chrono::milliseconds timeout);

// A run [begin, end) of pixels along one row.
struct pixel_run
{
	int begin = 0, end = 0;
	int length() const { return end - begin; }
	double centre() const { return (begin + end - 1) / 2.0; }
};

// All maximal runs in row `y` whose pixels satisfy `matches`.
std::vector<pixel_run> find_runs_in_row(const rgb_image &image, int y, const std::function<bool(const rgb &)> &matches);

// Writes an 8-bit RGB PNG; false on failure.
bool save_png(const rgb_image &image, const std::string &path);

// Reads any PNG as 8-bit RGBA.
std::optional<rgb_image> load_png(const std::string &path);

// Saves `image` for a failing test to look at, under $E2E_ARTIFACT_DIR (default: the system
// temp dir), and returns the path written (empty on failure).
std::string save_debug_png(const rgb_image &image, const std::string &name);
