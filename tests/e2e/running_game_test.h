#pragma once
// A test fixture with the game running and drawing, ended the player's way: Escape, and it must
// exit cleanly.

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "game_session.h"

#include <X11/keysym.h>

#include <memory>
#include <optional>

class running_game_test : public ::testing::Test
{
protected:
	// Starts the game and waits for its first frame; fails the test when none comes.
	void start_game()
	{
		session = std::make_unique<game_session>();
		window = session->wait_for_first_frame();
		ASSERT_TRUE(window) << "no drawn game window\n" << session->report();
	}

	void SetUp() override { start_game(); }

	void TearDown() override
	{
		if (!window)
			return;
		session->input().focus(window->drawing);
		session->input().tap_key(XK_Escape);
		EXPECT_TRUE(session->wait_for_exit().success()) << session->report();
	}

	std::unique_ptr<game_session> session;
	std::optional<game_window> window;
};
