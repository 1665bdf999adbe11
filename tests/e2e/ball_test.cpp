// The ball in flight on the test clock, frame after frame: one long first pass takes it past the
// aliens' rows in one jump, then steady steps carry it across the open field, straight by its
// speeds times each step, its horizontal speed only negated at a side wall, where the part of the
// step beyond the wall is dropped.

#include "driven_game_test.h"
#include "playfield.h"

#include <string>

namespace
{
	using namespace playfield_facts;

	const int paddle_band_top = paddle_top - ball_size;                // 384
	const int paddle_band_bottom = paddle_top;                         // 400, the band's lowest top edge
	// The aliens' reach in the time these flights take: the lower row's bottom edge, and the
	// right-hand column's right edge.
	const int lowest_sunk_alien_bottom = 169;  // 112 + 48, and 2 px/s for 4.3 s
	const int aliens_right_edge = 540;

	// A serve, a first step that ends below the aliens' rows, and steady steps after it. Every
	// step moves the ball by whole pixels, so each frame shows it exactly where it flew to.
	struct flight_case
	{
		const char *name;
		int vx, vy;
		unsigned int first_step_ms;
		unsigned int step_ms;
		int passes;  // after the first
	};

	const flight_case flight_cases[] = {
		// 320 + 300 = 620, then 3 pixels a pass: the right wall two passes on.
		{"off_the_right_wall", 150, 100, 2000, 20, 60},
		// 320 + 312 is past the wall already, beside the aliens; then 24 pixels a pass back to the
		// left wall, which a left edge of exactly 0 does not yet cross, under the paddle's band
		// but clear of the paddle.
		{"across_to_the_left_wall", 240, 100, 1300, 100, 28},
	};

	void PrintTo(const flight_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class ball_test : public driven_game_test, public ::testing::WithParamInterface<flight_case>
	{
	};

	// The ball's flight by the rules, for a path that meets nothing but the side walls.
	struct flight
	{
		double x, y, vx, vy;
		int wall_bounces = 0;

		void step(unsigned int ms)
		{
			x += vx * ms / 1000.0;
			y += vy * ms / 1000.0;
			if (x > ball_right_wall)
			{
				x = ball_right_wall;
				vx = -vx;
				++wall_bounces;
			}
			if (x < 0)
			{
				x = 0;
				vx = -vx;
				++wall_bounces;
			}
		}
	};
}

TEST_P(ball_test, moves_from_frame_to_frame_and_straight_across_the_open_field)
{
	const flight_case &c = GetParam();
	start_game(c.vx, c.vy);
	ASSERT_FALSE(HasFatalFailure());

	flight ball{static_cast<double>(ball_start_x), static_cast<double>(ball_start_y), static_cast<double>(c.vx),
		static_cast<double>(c.vy)};
	std::string path;
	for (int pass = 0; pass <= c.passes; ++pass)
	{
		const unsigned int step = pass == 0 ? c.first_step_ms : c.step_ms;
		ball.step(step);
		// The path stays where nothing but the side walls stands in its way.
		ASSERT_TRUE(ball.y > lowest_sunk_alien_bottom || ball.x > aliens_right_edge) << "the path meets the aliens";
		ASSERT_LT(ball.y + ball_size, game_window_facts::height);
		ASSERT_FALSE(ball.y >= paddle_band_top && ball.y <= paddle_band_bottom && ball.x + ball_size > paddle_start_left &&
			ball.x < paddle_start_left + paddle_width)
			<< "the path meets the paddle";

		ASSERT_TRUE(drive->run_passes(1, step));
		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		const auto seen = find_ball(*frame);
		path += " " + describe(seen);
		ASSERT_TRUE(seen) << "no ball in the frame of pass " << pass + 1 << ": " << save_debug_png(*frame, "ball_path");
		EXPECT_EQ(seen->x, ball.x) << "pass " << pass + 1 << "; seen so far:" << path;
		EXPECT_EQ(seen->y, ball.y) << "pass " << pass + 1 << "; seen so far:" << path;
		if (HasFailure())
			return;
	}
	EXPECT_GE(ball.wall_bounces, 1) << "the flight meant to meet a wall does not";
}

INSTANTIATE_TEST_SUITE_P(flights, ball_test, ::testing::ValuesIn(flight_cases),
	[](const ::testing::TestParamInfo<flight_case> &info) { return std::string(info.param.name); });
