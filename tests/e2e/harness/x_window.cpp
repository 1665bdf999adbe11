/*
 * Looks up and waits for X windows by polling the server. Top-level windows are the root's direct
 * children, matched by their WM_NAME title. Geometry, size hints, transient owner and focus each
 * come from Xlib queries, and the optional results are empty when a query fails. The wait
 * functions retry every 20 ms until a deadline, and find_descendant_of_size walks the window tree
 * depth first.
 */
#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <thread>

namespace
{
	const auto poll_interval = std::chrono::milliseconds(20);
}

std::string window_title(Display *display, Window window)
{
	char *name = nullptr;
	std::string title;
	// An untitled or unreadable window gives an empty string, and the name is freed only when one
	// was returned.
	if (XFetchName(display, window, &name) && name)
	{
		title = name;
		XFree(name);
	}
	return title;
}

std::vector<Window> child_windows(Display *display, Window window)
{
	Window root_return, parent_return, *children = nullptr;
	unsigned int count = 0;
	std::vector<Window> result;
	if (XQueryTree(display, window, &root_return, &parent_return, &children, &count))
	{
		result.assign(children, children + count);
		if (children)
			XFree(children);
	}
	return result;
}

std::vector<Window> find_top_level_windows(Display *display, const std::string &title)
{
	std::vector<Window> found;
	// Only direct children of the root are searched; deeper windows with the same title are not
	// found.
	for (Window window : child_windows(display, DefaultRootWindow(display)))
		if (window_title(display, window) == title)
			found.push_back(window);
	return found;
}

std::optional<window_geometry> get_window_geometry(Display *display, Window window)
{
	XWindowAttributes attributes;
	if (!XGetWindowAttributes(display, window, &attributes))
		return std::nullopt;
	window_geometry geometry;
	Window child;
	// XGetWindowAttributes gives x and y relative to the parent, so the root-relative position
	// comes from translating the window's origin.
	if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &geometry.x, &geometry.y, &child))
		return std::nullopt;
	geometry.width = attributes.width;
	geometry.height = attributes.height;
	geometry.viewable = attributes.map_state == IsViewable;
	return geometry;
}

std::optional<Window> wait_for_top_level_window(Display *display, const std::string &title,
	std::chrono::milliseconds timeout)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	for (;;)
	{
		for (Window window : find_top_level_windows(display, title))
		{
			auto geometry = get_window_geometry(display, window);
			// A window counts only once it is viewable, meaning it and all its ancestors are
			// mapped; a created but unmapped window keeps the wait going.
			if (geometry && geometry->viewable)
				return window;
		}
		if (std::chrono::steady_clock::now() >= deadline)
			return std::nullopt;
		std::this_thread::sleep_for(poll_interval);
	}
}

bool wait_for_window_gone(Display *display, const std::string &title, std::chrono::milliseconds timeout)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	// Any window with the title, mapped or not, keeps this wait going; the result is true once
	// none is left.
	while (!find_top_level_windows(display, title).empty())
	{
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(poll_interval);
	}
	return true;
}

std::optional<normal_hints> get_normal_hints(Display *display, Window window)
{
	XSizeHints hints;
	long supplied = 0;
	if (!XGetWMNormalHints(display, window, &hints, &supplied))
		return std::nullopt;
	normal_hints result;
	// The sizes are copied whatever the flags say, and mean something only when the matching flag
	// is set.
	result.has_min = hints.flags & PMinSize;
	result.has_max = hints.flags & PMaxSize;
	result.min_width = hints.min_width;
	result.min_height = hints.min_height;
	result.max_width = hints.max_width;
	result.max_height = hints.max_height;
	return result;
}

std::optional<Window> get_transient_for(Display *display, Window window)
{
	Window owner = None;
	if (!XGetTransientForHint(display, window, &owner))
		return std::nullopt;
	return owner;
}

Window focused_window(Display *display)
{
	Window focus = None;
	int revert = 0;
	XGetInputFocus(display, &focus, &revert);
	// The result can be None or PointerRoot rather than a real window.
	return focus;
}

std::optional<Window> find_descendant_of_size(Display *display, Window window, int width, int height)
{
	for (Window child : child_windows(display, window))
	{
		auto geometry = get_window_geometry(display, child);
		// The search is depth first in preorder: a child is tested, then its whole subtree, before
		// the next sibling.
		if (geometry && geometry->width == width && geometry->height == height)
			return child;
		if (auto deeper = find_descendant_of_size(display, child, width, height))
			return deeper;
	}
	return std::nullopt;
}
