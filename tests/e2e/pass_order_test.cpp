// The order of a pass, seen in the frames it draws on the test clock: the paddle moves before it
// is drawn, the aliens test the ball before its flight and their deflection acts in that same
// flight, the ball is drawn over the frame-rate label, and the pass that takes Escape still
// moves, draws and flips.

#include "driven_game_test.h"
#include "field_background.h"
#include "playfield.h"

#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
	using namespace playfield_facts;

	// Passes run before the test moves the pointer. A motion sent after the first pass reaches
	// the handler only in the second pass's keep-alive step (the pointer is still off the centre
	// after the second swap); from the third pass on, the next keep-alive step takes it.
	const long settling_passes = 3;
	const unsigned int settling_step_ms = 20;

	void expect_paddle_at(const rgb_image &frame, int want_left, const std::string &when)
	{
		const auto left = find_paddle_left(frame);
		ASSERT_TRUE(left) << "no paddle " << when << ": " << save_debug_png(frame, "pass_order_paddle");
		EXPECT_EQ(*left, want_left) << when;
	}

	class pass_order_test : public driven_game_test
	{
	};
}

// Motion gathered in one pass's keep-alive step moves the paddle in the next pass, and that
// pass's frame already shows it moved.
TEST_F(pass_order_test, the_frame_shows_the_paddle_where_this_pass_moved_it)
{
	const int motion = 30;
	start_game(100, 100);
	ASSERT_FALSE(HasFatalFailure());
	drive->session().input().focus(window->drawing);

	ASSERT_TRUE(drive->run_passes(settling_passes, settling_step_ms));
	auto before = drive->grab_frame();
	ASSERT_TRUE(before) << drive->session().report();
	expect_paddle_at(*before, paddle_start_left, "before any motion");

	move_pointer_from_centre(drive->session().input(), window->drawing, motion);
	ASSERT_TRUE(drive->run_passes(1, settling_step_ms));
	auto moved = drive->grab_frame();
	ASSERT_TRUE(moved) << drive->session().report();
	expect_paddle_at(*moved, paddle_start_left + motion, "in the first pass after the motion");
}

namespace
{
	// The ball falls onto the top edge of alien 3 (left edge 332, top 48): in pass 1 it reaches
	// the alien, in pass 2 the aliens find it there and turn it up, and pass 2's own flight
	// already carries it upward.
	const int onto_alien_vx = 100, onto_alien_vy = 200;
	const unsigned int onto_alien_steps[] = {200, 50, 50};
	const int top_edge_nudge = 2;
	const ball_spot onto_alien_spots[] = {
		{ball_start_x + 20, ball_start_y + 40},                  // flown 0.2 s: overlapping the alien
		{ball_start_x + 25, ball_start_y + 40 - top_edge_nudge - 10},  // nudged up, then flown 0.05 s up
		{ball_start_x + 30, ball_start_y + 40 - top_edge_nudge - 20},  // flown on up, clear of the alien
	};
}

TEST_F(pass_order_test, the_aliens_test_the_ball_where_the_last_pass_left_it_and_turn_this_passs_flight)
{
	start_game(onto_alien_vx, onto_alien_vy);
	ASSERT_FALSE(HasFatalFailure());

	for (size_t pass = 1; pass <= std::size(onto_alien_steps); ++pass)
	{
		ASSERT_TRUE(drive->run_passes(1, onto_alien_steps[pass - 1]));
		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		expect_ball_at(*frame, onto_alien_spots[pass - 1], "in pass " + std::to_string(pass));
	}
}

namespace
{
	// A first pass long enough to carry the ball from its start below the field in one jump,
	// to an x under the label: it is served there at the top and drawn there in that pass.
	const int under_label_vx = 125, under_label_vy = 245;
	const unsigned int under_label_step = 2000;
	const ball_spot under_label = {ball_start_x + 250, 0};
	// The serve that follows, and a pass that takes the ball clear of the label's rows.
	const int away_vx = 100, away_vy = 200;
	const unsigned int away_step = 200;

	// A grabbed frame shows an opaque sprite pixel as the sprite has it, give or take rounding.
	const int opaque_rounding = 2;
	bool shows(const rgb &seen, const rgb &sprite_pixel)
	{
		return std::abs(seen.r - sprite_pixel.r) <= opaque_rounding &&
			std::abs(seen.g - sprite_pixel.g) <= opaque_rounding && std::abs(seen.b - sprite_pixel.b) <= opaque_rounding;
	}
}

TEST_F(pass_order_test, the_ball_is_drawn_over_the_frame_rate_label)
{
	start_game(under_label_vx, under_label_vy);
	ASSERT_FALSE(HasFatalFailure());
	drive->script_draws({serve_facts::draw_for_speed(away_vx), serve_facts::draw_for_speed(away_vy)});

	ASSERT_TRUE(drive->run_passes(1, under_label_step));
	auto over = drive->grab_frame();
	ASSERT_TRUE(over) << drive->session().report();
	expect_ball_at(*over, under_label, "in the pass it was lost and served");

	ASSERT_TRUE(drive->run_passes(1, away_step));
	auto bare = drive->grab_frame();
	ASSERT_TRUE(bare) << drive->session().report();
	expect_ball_at(*bare, {under_label.x + away_vx * static_cast<int>(away_step) / 1000,
						   away_vy * static_cast<int>(away_step) / 1000},
		"in the pass after the serve");

	// Where the label's ink shows once the ball has gone, the ball must have covered it.
	const rgb_image &ball = ball_sprite();
	int inked = 0;
	for (int y = 0; y < ball.height(); ++y)
		for (int x = 0; x < ball.width(); ++x)
		{
			const rgb &sprite_pixel = ball.at(x, y);
			if (sprite_pixel.a != 255 || !brighter_than_field(bare->at(under_label.x + x, under_label.y + y)))
				continue;
			++inked;
			EXPECT_TRUE(shows(over->at(under_label.x + x, under_label.y + y), sprite_pixel))
				<< "the label shows through the ball at (" << x << ", " << y << ") of it: "
				<< save_debug_png(*over, "label_over_ball");
		}
	ASSERT_GT(inked, 0) << "the label has no ink under the ball: " << save_debug_png(*bare, "label_beside_ball");
}

// The pass that takes Escape runs to its end: it moves the paddle by the motion gathered with the
// press, draws and flips; then the game ends.
TEST_F(pass_order_test, the_pass_that_takes_escape_still_moves_draws_and_flips)
{
	const int motion = 40;
	start_game(100, 100);
	ASSERT_FALSE(HasFatalFailure());
	x_input &input = drive->session().input();
	input.focus(window->drawing);
	ASSERT_TRUE(drive->run_passes(settling_passes, settling_step_ms));

	move_pointer_from_centre(input, window->drawing, motion);
	input.tap_key(XK_Escape);
	ASSERT_TRUE(drive->run_passes(1, settling_step_ms)) << "no swap in the pass that took Escape";
	EXPECT_EQ(drive->held()->passes, static_cast<unsigned long>(settling_passes + 1)) << describe(*drive->held());
	auto last = drive->grab_frame();
	ASSERT_TRUE(last) << drive->session().report();
	expect_paddle_at(*last, paddle_start_left + motion, "in the pass that took Escape");

	drive->run_free();
	EXPECT_TRUE(drive->session().wait_for_exit().success()) << drive->session().report();
	window.reset();  // ended already: nothing left to send Escape to
}
