#pragma once
// The runner's own X connection: finds a program's window by title and ends the program the way
// a player does, with an Escape press in its focused drawing window.

#include <X11/Xlib.h>

#include <string>

class Window_Keys
{
public:
	explicit Window_Keys(const std::string &display_name);
	~Window_Keys();

	Window_Keys(const Window_Keys &) = delete;
	Window_Keys &operator=(const Window_Keys &) = delete;

	// The top-level window titled `title`, or None.
	Window find_top_level(const std::string &title);

	// Focuses the drawing child of `top_level` (its largest descendant) and taps Escape there.
	void send_escape(Window top_level);

private:
	Display *display = nullptr;
};
