// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "game_session.h"

#include "game_paths.h"

#include <X11/keysym.h>

namespace
{
	const int pointer_park_x = 5, pointer_park_y = 5;
}

game_session::game_session(const std::function<void(game_options &)> &tweak,
	const std::vector<std::string> &server_arguments)
{
	// Order matters: the connection needs the server's display name, input needs the connection,
	// and the game starts last on that same display.
	xvfb = std::make_unique<x_server>(server_arguments);
	connection = std::make_unique<x_connection>(xvfb->display_name());
	keyboard_and_mouse = std::make_unique<x_input>(connection->display());
	// Xvfb starts the pointer at the screen's centre, which is also the centred window's: park it
	// in a corner so that only the game's own placement can put it there.
	keyboard_and_mouse->move_pointer_to(connection->root(), pointer_park_x, pointer_park_y);
	game_options options;
	options.binary = game_paths::binary;
	options.display = xvfb->display_name();
	options.data_file = game_paths::data_file;
	// The tweak runs after the defaults are set, so it can override the binary, display or data
	// file.
	if (tweak)
		tweak(options);
	process = std::make_unique<game_process>(options);
}

std::optional<game_window> game_session::wait_for_window(std::chrono::milliseconds timeout)
{
	auto top = wait_for_top_level_window(*connection, game_window_facts::title, timeout);
	if (!top)
		return std::nullopt;
	// The drawing child is picked by its size, 640 by 480, anywhere below the top-level window.
	auto drawing = find_descendant_of_size(*connection, *top, game_window_facts::width, game_window_facts::height);
	if (!drawing)
		return std::nullopt;
	return game_window{*top, *drawing};
}

std::optional<game_window> game_session::wait_for_first_frame(std::chrono::milliseconds window_timeout,
	std::chrono::milliseconds frame_timeout)
{
	auto window = wait_for_window(window_timeout);
	if (!window)
		return std::nullopt;
	// The grabbed frame itself is discarded; only the window is returned once drawing has been
	// seen.
	auto frame = wait_for_frame(*connection, window->drawing, [](const rgb_image &image) { return image.has_non_black(); },
		frame_timeout);
	if (!frame)
		return std::nullopt;
	return window;
}

std::optional<Window> game_session::wait_for_box_or_exit(std::chrono::milliseconds timeout)
{
	const auto deadline = std::chrono::steady_clock::now() + timeout;
	const auto poll_interval = std::chrono::milliseconds(50);
	for (;;)
	{
		// Each try waits at most 50 ms for the box, so an ended process or a passed deadline is
		// noticed within one interval; the deadline is checked only after a try, so even a zero
		// timeout makes one try.
		if (auto box = wait_for_top_level_window(*connection, game_window_facts::error_box_title, poll_interval))
			return box;
		if (!process->process().running() || std::chrono::steady_clock::now() >= deadline)
			return std::nullopt;
	}
}

exit_status game_session::answer_box(Window box)
{
	// Without the focus, the tapped key would go to whichever window holds it.
	keyboard_and_mouse->focus(box);
	keyboard_and_mouse->tap_key(XK_Return);
	return wait_for_exit();
}

exit_status game_session::wait_for_exit(std::chrono::milliseconds timeout)
{
	if (auto status = process->wait_for_exit(timeout))
		return *status;
	// stop escalates from SIGTERM to SIGKILL; if no status was recorded, a default exit_status
	// stands in the report.
	process->process().stop();
	exit_status status = process->process().status().value_or(exit_status{});
	ADD_FAILURE() << "the game did not end within " << timeout.count() << " ms; stopped it (" << status.describe()
				  << ")\n"
				  << report();
	return status;
}

std::string game_session::report() const
{
	std::string state = "running";
	if (auto status = process->process().status())
		state = status->describe();
	// The state reads "running" until the process has been reaped.
	return "game " + state + ", working dir " + process->working_dir() + "\n" + process->output_report();
}
