// The game's window as the player first meets it.

#include <gtest/gtest.h>

#include "game_session.h"
#include "playfield.h"

namespace
{
	const int expected_left = (x_server::screen_width - game_window_facts::width) / 2;   // 320
	const int expected_top = (x_server::screen_height - game_window_facts::height) / 2;  // 272
	const auto pointer_settle = std::chrono::seconds(2);
}

TEST(window_test, titled_centred_fixed_size_with_the_pointer_in_the_middle)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << "no drawn \"Tamsel Game\" window\n" << session.report();

	for (Window w : {window->top_level, window->drawing})
	{
		auto geometry = get_window_geometry(session.x(), w);
		ASSERT_TRUE(geometry);
		// Without a window manager the top-level's position is the client area's.
		EXPECT_EQ(geometry->x, expected_left);
		EXPECT_EQ(geometry->y, expected_top);
		EXPECT_EQ(geometry->width, game_window_facts::width);
		EXPECT_EQ(geometry->height, game_window_facts::height);
	}

	auto hints = get_normal_hints(session.x(), window->top_level);
	ASSERT_TRUE(hints) << "no WM_NORMAL_HINTS";
	EXPECT_TRUE(hints->fixed_size()) << "a window manager could resize the window";
	EXPECT_EQ(hints->min_width, game_window_facts::width);
	EXPECT_EQ(hints->min_height, game_window_facts::height);

	// The game puts the pointer in the middle at start-up; allow it the first frames to do so.
	using playfield_facts::pointer_centre_x;
	using playfield_facts::pointer_centre_y;
	pointer_position pointer{-1, -1};  // stays so if the pointer is never read
	wait_for_pointer_at(session.input(), window->drawing, pointer_centre_x, pointer_centre_y, pointer_settle, pointer);
	EXPECT_EQ(pointer.x, pointer_centre_x);
	EXPECT_EQ(pointer.y, pointer_centre_y);
}
