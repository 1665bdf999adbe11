/*
 * Sends synthetic keyboard and pointer input through XTest on a connection the caller owns, after
 * the constructor checks that the extension exists. Each key method first maps a keysym to the
 * server's keycode, throwing if the current map has none, then queues press and release events.
 * XFlush only sends them, while XSync also waits until the server has processed them, so methods
 * ending in XSync return after the input is handled. type_text maps ASCII through keysym_for_char
 * and wraps shifted characters in Left Shift.
 */
#include "x_input.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cctype>
#include <stdexcept>
#include <thread>

x_input::x_input(Display *display) : display(display)
{
	int event_base, error_base, major, minor;
	if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
		throw std::runtime_error("the X server has no XTEST extension");
}

KeyCode x_input::keycode_of(KeySym key)
{
	KeyCode code = XKeysymToKeycode(display, key);
	if (code == 0)
		throw std::runtime_error(std::string("no keycode for keysym ") + (XKeysymToString(key) ? XKeysymToString(key) : "?"));
	return code;
}

void x_input::focus(Window window)
{
	// RevertToParent sets where focus goes if this window later becomes unviewable.
	XSetInputFocus(display, window, RevertToParent, CurrentTime);
	XSync(display, False);
}

void x_input::press_key(KeySym key)
{
	XTestFakeKeyEvent(display, keycode_of(key), True, CurrentTime);
	XFlush(display);
}

void x_input::release_key(KeySym key)
{
	XTestFakeKeyEvent(display, keycode_of(key), False, CurrentTime);
	XFlush(display);
}

void x_input::tap_key(KeySym key)
{
	XTestFakeKeyEvent(display, keycode_of(key), True, CurrentTime);
	XTestFakeKeyEvent(display, keycode_of(key), False, CurrentTime);
	XSync(display, False);
}

void x_input::hold_key(KeySym key, std::chrono::milliseconds duration)
{
	press_key(key);
	// The sync before sleeping makes the hold time start once the server has processed the press,
	// not when it is merely queued.
	XSync(display, False);
	std::this_thread::sleep_for(duration);
	release_key(key);
	XSync(display, False);
}

void x_input::tap_keys_in_one_burst(const std::vector<KeySym> &keys)
{
	for (KeySym key : keys)
	{
		KeyCode code = keycode_of(key);
		XTestFakeKeyEvent(display, code, True, CurrentTime);
		XTestFakeKeyEvent(display, code, False, CurrentTime);
	}
	XSync(display, False);
}

KeySym keysym_for_char(char c, bool &needs_shift)
{
	static const std::string shifted_punctuation = "~!@#$%^&*()_+{}|:\"<>?";
	static const std::string plain_for_shifted = "`1234567890-=[]\\;',./";
	// An upper-case letter maps to its lower-case keysym with Shift. The two strings pair by
	// position: '!' at index 1 gives '1', and '"' at index 17 gives '\''.
	needs_shift = false;
	if (std::isupper(static_cast<unsigned char>(c)))
	{
		needs_shift = true;
		return static_cast<KeySym>(std::tolower(static_cast<unsigned char>(c)));
	}
	auto shifted = shifted_punctuation.find(c);
	if (shifted != std::string::npos)
	{
		needs_shift = true;
		return static_cast<KeySym>(plain_for_shifted[shifted]);
	}
	// Anything outside the printable range 0x20 to 0x7e, such as a tab or newline, throws.
	if (c >= 0x20 && c < 0x7f)
		return static_cast<KeySym>(c);  // Latin-1 keysyms equal their character codes
	throw std::invalid_argument("cannot type character code " + std::to_string(static_cast<int>(c)));
}

void x_input::type_text(const std::string &text, std::chrono::milliseconds between_keys)
{
	for (char c : text)
	{
		bool shift = false;
		KeySym key = keysym_for_char(c, shift);
		if (shift)
			XTestFakeKeyEvent(display, keycode_of(XK_Shift_L), True, CurrentTime);
		XTestFakeKeyEvent(display, keycode_of(key), True, CurrentTime);
		XTestFakeKeyEvent(display, keycode_of(key), False, CurrentTime);
		if (shift)
			XTestFakeKeyEvent(display, keycode_of(XK_Shift_L), False, CurrentTime);
		XSync(display, False);
		std::this_thread::sleep_for(between_keys);
	}
}

void x_input::move_pointer_to(Window window, int x, int y)
{
	int root_x = 0, root_y = 0;
	Window child;
	// XTestFakeMotionEvent takes screen positions, so window coordinates are translated to the
	// root: (10, 20) in a window at (100, 50) becomes (110, 70).
	XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y, &child);
	XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
	XSync(display, False);
}

void x_input::move_pointer_by(int dx, int dy)
{
	XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime);
	XSync(display, False);
}

void x_input::warp_pointer_to(Window window, int x, int y)
{
	XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
	XSync(display, False);
}

std::optional<pointer_position> x_input::pointer_in(Window window)
{
	Window root, child;
	int root_x, root_y;
	pointer_position position;
	unsigned int mask;
	if (!XQueryPointer(display, window, &root, &child, &root_x, &root_y, &position.x, &position.y, &mask))
		return std::nullopt;  // on another screen: the window coordinates mean nothing
	return position;
}

void x_input::send_close_request(Window top_level)
{
	// The event is zero-initialised so unused fields of the client message are zero. With
	// NoEventMask and no propagation, XSendEvent delivers it to the client that created the
	// window.
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = top_level;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(display, top_level, False, NoEventMask, &event);
	XSync(display, False);
}

