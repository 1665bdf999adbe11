// A reader of standard output that went away does not end the game: its writes fail, it plays on.

#include <gtest/gtest.h>

#include "game_session.h"

#include <X11/keysym.h>

#include <vector>

namespace
{
	// Standard output into a pipe is block-buffered (4 KiB): this much key text makes the game
	// write to the closed pipe while it runs, not only when it exits.
	const int keys_to_type = 6000;
	const int keys_per_burst = 500;
	const auto drawing_watch = std::chrono::seconds(3);
	const auto frame_gap = std::chrono::milliseconds(300);
}

TEST(closed_stdout_test, game_keeps_drawing_after_writing_to_it_and_escape_ends_it)
{
	game_session session([](game_options &options) { options.stdout_reader_gone = true; });
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	const std::vector<KeySym> burst(keys_per_burst, XK_x);
	for (int typed = 0; typed < keys_to_type; typed += keys_per_burst)
		session.input().tap_keys_in_one_burst(burst);

	// The picture goes on changing (the pulsing blue never stands still) for a few seconds.
	auto previous = grab_window(session.x(), window->drawing);
	ASSERT_TRUE(previous) << session.report();
	const auto watch_end = std::chrono::steady_clock::now() + drawing_watch;
	while (std::chrono::steady_clock::now() < watch_end)
	{
		std::this_thread::sleep_for(frame_gap);
		auto later = wait_for_frame(session.x(), window->drawing,
			[&](const rgb_image &frame) { return !frame.same_colours(*previous); }, waits::first_frame);
		ASSERT_TRUE(later) << "the picture stopped changing\n" << session.report();
		previous = later;
	}

	session.input().tap_key(XK_Escape);
	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	EXPECT_EQ(session.game().stderr_text().find(game_window_facts::error_box_title), std::string::npos)
		<< session.report();
}
