#pragma once
// Synthetic input through XTest, as a person at the keyboard and mouse would give it.

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct pointer_position
{
	int x = 0, y = 0;  // relative to the window asked about
};

class x_input
{
public:
	// Throws if the server lacks the XTEST extension.
	explicit x_input(Display *display);

	// Gives `window` the input focus (there is no window manager to do it).
	void focus(Window window);

	void press_key(KeySym key);
	void release_key(KeySym key);
	// Press and release, flushed.
	void tap_key(KeySym key);
	// Press, wait, release.
	void hold_key(KeySym key, std::chrono::milliseconds duration);
	// Taps each key with no pause and sends them all with one XSync, so the client finds them
	// queued together and handles them in one pass of its event loop.
	void tap_keys_in_one_burst(const std::vector<KeySym> &keys);
	// Types plain ASCII letters, digits, space and punctuation (upper case with Shift).
	void type_text(const std::string &text, std::chrono::milliseconds between_keys = std::chrono::milliseconds(10));

	// Moves the pointer to (x, y) relative to `window`, as a real motion event.
	void move_pointer_to(Window window, int x, int y);
	// Moves the pointer by (dx, dy) from where it is.
	void move_pointer_by(int dx, int dy);
	// Warps the pointer to (x, y) relative to `window` (XWarpPointer).
	void warp_pointer_to(Window window, int x, int y);

	std::optional<pointer_position> pointer_in(Window window);

	// WM_DELETE_WINDOW as a window manager sends it for the close box.
	void send_close_request(Window top_level);

private:
	KeyCode keycode_of(KeySym key);

	Display *display;
};

// The keysym for one printable ASCII character, and whether Shift is needed for it on a US map.
KeySym keysym_for_char(char c, bool &needs_shift);
