#pragma once
// A test fixture with the game on the test clock (game_drive.h): started, taken through start-up
// with a serve the test chooses, and held in the serve's second draw, before the first pass.
// At the end it is let go on the real clock and ended the player's way: Escape, and it must
// exit cleanly.

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "game_drive.h"

#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

class driven_game_test : public ::testing::Test
{
protected:
	// Any clock reading will do; this one is not 0, so a pass that measured from 0 shows.
	static constexpr unsigned int start_clock = 5000;

	// Starts the game (its options changed by `tweak`, as for game_drive) and takes it to the
	// serve, which draws the speeds given.
	void start_game(int vx_speed, int vy_speed, const std::function<void(game_options &)> &tweak = {})
	{
		drive = std::make_unique<game_drive>(tweak);
		ASSERT_TRUE(drive->held()) << "the game never held at its start";
		ASSERT_TRUE(drive->run_start_up(start_clock, serve_facts::draw_for_speed(vx_speed),
			serve_facts::draw_for_speed(vy_speed)));
		window = drive->window();
		ASSERT_TRUE(window) << "no game window\n" << drive->session().report();
	}

	// Lets the game go on the real clock and ends it with Escape; returns its standard output,
	// which reaches the pipe only when the game flushes it on the way out.
	std::string end_game()
	{
		if (!drive)
			return {};
		drive->run_free();
		std::string output;
		if (window)
		{
			drive->session().input().focus(window->drawing);
			drive->session().input().tap_key(XK_Escape);
			EXPECT_TRUE(drive->session().wait_for_exit().success()) << drive->session().report();
			output = drive->session().game().stdout_text();
		}
		drive.reset();
		window.reset();
		return output;
	}

	void TearDown() override { end_game(); }

	std::unique_ptr<game_drive> drive;
	std::optional<game_window> window;
};
