#pragma once
// One game run on a private X server: the server, a connection of the test's own, input, and the
// game process, all stopped when the session ends.

#include "game_process.h"
#include "pixels.h"
#include "x_input.h"
#include "x_server.h"
#include "x_window.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game_window_facts
{
	constexpr const char *title = "Tamsel Game";
	constexpr const char *error_box_title = "Volbex Exception Error";
	const int width = 640;
	const int height = 480;
}

// Bounds on every wait, so a broken game fails a test instead of hanging it.
namespace waits
{
	const auto window = std::chrono::seconds(15);
	const auto box = std::chrono::seconds(15);
	const auto first_frame = std::chrono::seconds(10);
	const auto exit = std::chrono::seconds(10);
}

struct game_window
{
	Window top_level = 0;  // title, size hints, close requests
	Window drawing = 0;    // the OpenGL child: pixels and input
};

class game_session
{
public:
	// Starts a server and the game with the normal data file; `tweak` may change the options
	// (data file, sound server) before the game starts. `server_arguments` go to the X server.
	explicit game_session(const std::function<void(game_options &)> &tweak = {},
		const std::vector<std::string> &server_arguments = {});

	x_server &server() { return *xvfb; }
	x_connection &x() { return *connection; }
	x_input &input() { return *keyboard_and_mouse; }
	game_process &game() { return *process; }

	// Waits for the game's top-level window and its drawing child; unset on timeout.
	std::optional<game_window> wait_for_window(std::chrono::milliseconds timeout = waits::window);

	// Waits for the window and its first drawn frame (any non-black pixel); unset on timeout.
	std::optional<game_window> wait_for_first_frame(std::chrono::milliseconds window_timeout = waits::window,
		std::chrono::milliseconds frame_timeout = waits::first_frame);

	// Waits for the error box; nothing on timeout or once the game has ended without one (a
	// crash is reported at once).
	std::optional<Window> wait_for_box_or_exit(std::chrono::milliseconds timeout = waits::box);

	// Answers the box with Return (it takes the focus first), then waits for the game to end.
	exit_status answer_box(Window box);

	// Waits for the game to end, stopping it by pid (and reporting that) on timeout.
	exit_status wait_for_exit(std::chrono::milliseconds timeout = waits::exit);

	// Everything worth seeing when a test fails: the game's output and exit state.
	std::string report() const;

private:
	std::unique_ptr<x_server> xvfb;
	std::unique_ptr<x_connection> connection;
	std::unique_ptr<x_input> keyboard_and_mouse;
	std::unique_ptr<game_process> process;
};
