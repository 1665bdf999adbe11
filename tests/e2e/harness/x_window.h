#pragma once
// Finding and examining windows: the SDK's window is a top-level "wm_window" carrying title and
// size hints, with one same-sized child into which OpenGL draws and which receives input.

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct window_geometry
{
	int x = 0, y = 0;  // top-left in root coordinates
	int width = 0, height = 0;
	bool viewable = false;
};

struct normal_hints
{
	bool has_min = false, has_max = false;
	int min_width = 0, min_height = 0, max_width = 0, max_height = 0;

	// A window manager may not resize a window whose minimum and maximum size are one size.
	bool fixed_size() const
	{
		return has_min && has_max && min_width == max_width && min_height == max_height;
	}
};

// WM_NAME, empty if unset.
std::string window_title(Display *display, Window window);

// The root's children (top-level windows without a window manager) whose WM_NAME is `title`.
std::vector<Window> find_top_level_windows(Display *display, const std::string &title);

// Waits up to `timeout` for a top-level window titled `title` that is mapped (viewable).
std::optional<Window> wait_for_top_level_window(Display *display, const std::string &title,
	std::chrono::milliseconds timeout);

// Waits until no top-level window titled `title` is left.
bool wait_for_window_gone(Display *display, const std::string &title, std::chrono::milliseconds timeout);

std::vector<Window> child_windows(Display *display, Window window);

std::optional<window_geometry> get_window_geometry(Display *display, Window window);

std::optional<normal_hints> get_normal_hints(Display *display, Window window);

std::optional<Window> get_transient_for(Display *display, Window window);

// The window that holds the input focus now (may be PointerRoot or None).
Window focused_window(Display *display);

// The first descendant of `window` (depth first, not `window` itself) whose size is
// width x height: the SDK's drawing child of its top-level.
std::optional<Window> find_descendant_of_size(Display *display, Window window, int width, int height);
