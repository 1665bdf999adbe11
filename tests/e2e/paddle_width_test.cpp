// The paddle's right-hand stop follows the width of its picture: with a paddle picture narrower
// or wider than the usual one, a held right arrow takes its right edge exactly to the field's.

#include "driven_game_test.h"
#include "data_file.h"
#include "game_data_files.h"
#include "playfield.h"

#include <X11/keysym.h>

#include <string>

namespace
{
	using namespace playfield_facts;

	const int picture_height = 16;
	// Enough passes of 0.1 s for the arrow to take the paddle across the field from its start.
	const unsigned int step_ms = 100;
	const long passes_to_the_edge = 20;
	const long passes_watched = 5;

	// A paddle picture with a colour ramp along it, so that it matches at one place only.
	rgb_image paddle_picture(int width)
	{
		rgb_image picture(width, picture_height);
		for (int y = 0; y < picture_height; ++y)
			for (int x = 0; x < width; ++x)
				picture.at(x, y) = {40 + 200 * x / width, 160 - 4 * y, 220 - 150 * x / width, 255};
		return picture;
	}

	class paddle_width_test : public driven_game_test, public ::testing::WithParamInterface<int>
	{
	};
}

TEST_P(paddle_width_test, held_right_arrow_stops_the_paddle_with_its_right_edge_on_the_fields)
{
	const int width = GetParam();
	const rgb_image picture = paddle_picture(width);
	temp_dir scratch;
	const std::string png_path = scratch.file("paddle.png");
	ASSERT_TRUE(save_png(picture, png_path));
	const std::string png = read_file(png_path);

	start_game(100, 100, [&](game_options &options) {
		use_data_file_with_media(scratch, options, "paddle1.png", [&](std::string &content) { content = png; });
	});
	ASSERT_FALSE(HasFatalFailure());
	Display *display = drive->session().x();
	// The server's key repeat would release and press the arrow again while the game is held.
	XAutoRepeatOff(display);
	drive->session().input().focus(window->drawing);
	drive->session().input().press_key(XK_Right);
	XSync(display, False);

	const int edge_left = game_window_facts::width - width;
	auto expect_at_edge_after = [&](long passes, const char *when) {
		ASSERT_TRUE(drive->run_passes(passes, step_ms)) << when;
		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		auto left = find_paddle_left(*frame, picture);
		ASSERT_TRUE(left) << "the paddle is not whole on its row " << when << ": "
						  << save_debug_png(*frame, "paddle_width");
		EXPECT_EQ(*left, edge_left) << when;
	};
	expect_at_edge_after(passes_to_the_edge, "once it has had time to cross the field");
	expect_at_edge_after(passes_watched, "while the arrow is still held");
	drive->session().input().release_key(XK_Right);
	XSync(display, False);
	expect_at_edge_after(passes_watched, "after the arrow is released");
}

// Narrower and wider than the usual 64 pixels.
INSTANTIATE_TEST_SUITE_P(widths, paddle_width_test, ::testing::Values(40, 96),
	[](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param) + "_pixels"; });
