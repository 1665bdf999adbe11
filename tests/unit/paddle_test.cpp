/*
 * Checks step_paddle, which updates x, speed and brake once per pass, taking either the gathered
 * mouse motion or the arrow keys asked through a callback. Mouse motion moves x by minus mouse_dx,
 * zeroes both, and skips the keys. A held arrow pushes the speed by 3200 per second up to
 * max_speed, then moves x by speed times the pass time. After release, the speed brakes toward
 * rest by 900 per second. Finally, x is held between 0 and 640 minus the width.
 */
#include "paddle.h"
#include <gtest/gtest.h>

namespace {

// A width of 64 puts the right limit at 576, as the edge cases show.
const int paddle_width = 64;

// The paddle's state, held as the game holds it, and the keys a pass sees.
struct Paddle
{
	float x = paddle_start_x;
	float speed = 0;
	int brake = paddle_start_brake;
	float max_speed = paddle_speed_limit;
	int mouse_dx = 0;
	bool left = false;
	bool right = false;
	int width = paddle_width;
	// These count how often each arrow is asked, so tests can check which keys a pass queries.
	int left_queries = 0;
	int right_queries = 0;

	void pass(float delta_time = 0.01f)
	{
		step_paddle(delta_time, mouse_dx,
			[this](int key) {
				if (key == CL_KEY_LEFT) { ++left_queries; return left; }
				if (key == CL_KEY_RIGHT) { ++right_queries; return right; }
				ADD_FAILURE() << "asked for key " << key;
				return false;
			},
			width, x, speed, brake, max_speed);
	}
};

TEST(Paddle, rests_at_its_start_without_input)
{
	Paddle paddle;
	for (int i = 0; i < 200; ++i)
	{
		paddle.pass();
		ASSERT_EQ(paddle.x, 50.0f);
		ASSERT_EQ(paddle.speed, 0.0f);
	}
}

struct Arrow_Case { const char *name; bool left, right; float sign; float x_after_one_pass; int brake; };

class Paddle_Arrow : public ::testing::TestWithParam<Arrow_Case> {};

TEST_P(Paddle_Arrow, accelerates_to_the_limit)
{
	const Arrow_Case &c = GetParam();
	Paddle paddle;
	paddle.left = c.left;
	paddle.right = c.right;
	// One pass of 0.01 gives speed 3200 * 0.01 = 32, then x moves 32 * 0.01 = 0.32, and the brake
	// takes the sign of the arrow held.
	paddle.pass();
	EXPECT_EQ(paddle.speed, c.sign * 32.0f);
	EXPECT_EQ(paddle.x, c.x_after_one_pass);
	EXPECT_EQ(paddle.brake, c.brake);
	// After 12 passes the speed is 12 * 32 = 384; the 13th pass would give 416 and is cut to the
	// limit of 400.
	for (int i = 2; i <= 12; ++i)
		paddle.pass();
	EXPECT_FLOAT_EQ(paddle.speed, c.sign * 384.0f);
	paddle.pass();
	EXPECT_EQ(paddle.speed, c.sign * 400.0f);
}

INSTANTIATE_TEST_SUITE_P(Arrows, Paddle_Arrow, ::testing::Values(
	Arrow_Case{"left", true, false, -1, 49.68f, -900},
	Arrow_Case{"right", false, true, +1, 50.32f, +900}),
	[](const ::testing::TestParamInfo<Arrow_Case> &info) { return info.param.name; });

TEST(Paddle, released_key_glides_to_rest_without_turning_back)
{
	Paddle paddle;
	paddle.x = 300;
	paddle.speed = -400;
	paddle.brake = -900;
	for (int i = 1; i <= 44; ++i)
	{
		paddle.pass();
		// Each pass of 0.01 brakes by 900 * 0.01 = 9 toward zero, so after 44 passes the speed is
		// -4.
		ASSERT_NEAR(paddle.speed, -400.0f + 9.0f * i, 1e-3) << "pass " << i;
	}
	EXPECT_NEAR(paddle.speed, -4.0f, 1e-3);
	const float x_before_stop = paddle.x;
	// Braking by 9 from -4 would cross zero, so the speed stops at 0 and this pass moves nothing.
	paddle.pass();
	EXPECT_EQ(paddle.speed, 0.0f);
	EXPECT_EQ(paddle.x, x_before_stop);
	// The glide is 0.01 times the speeds from 391 down to 4, whose sum is 44 * (391 + 4) / 2 =
	// 8690, which gives 86.9.
	EXPECT_NEAR(300.0f - paddle.x, 86.9f, 1e-2);
}

struct Reversal_Case { float delta_time; float speed_after; float moved; };

class Paddle_Reversal : public ::testing::TestWithParam<Reversal_Case> {};

// From full speed to the right, the opposite key stops the paddle dead, unless the pass is
// so long that its push alone reverses the speed.
TEST_P(Paddle_Reversal, opposite_key_stops_or_reverses)
{
	const Reversal_Case c = GetParam();
	Paddle paddle;
	paddle.x = 300;
	paddle.speed = 400;
	paddle.brake = 900;
	paddle.left = true;
	paddle.pass(c.delta_time);
	EXPECT_EQ(paddle.speed, c.speed_after);
	EXPECT_NEAR(paddle.x - 300.0f, c.moved, 1e-3);
	EXPECT_EQ(paddle.brake, -900);
}

// At 0.01 the push of -32 does not turn 400 around, so the paddle stops dead without moving. At
// 0.2 the push of -640 gives -240, which moves it -240 * 0.2 = -48.
INSTANTIATE_TEST_SUITE_P(Steps, Paddle_Reversal, ::testing::Values(
	Reversal_Case{0.01f, 0.0f, 0.0f},
	Reversal_Case{0.2f, -240.0f, -48.0f}));

TEST(Paddle, after_a_dead_stop_the_opposite_key_accelerates_from_rest)
{
	Paddle paddle;
	paddle.x = 300;
	paddle.speed = 400;
	paddle.brake = 900;
	paddle.left = true;
	paddle.pass();
	paddle.pass();
	// The first pass stopped the paddle; the second accelerates it from rest by -3200 * 0.01.
	EXPECT_EQ(paddle.speed, -32.0f);
}

struct Long_Pass_Case { float start_x; float end_x; };

class Paddle_Long_Pass : public ::testing::TestWithParam<Long_Pass_Case> {};

TEST_P(Paddle_Long_Pass, speed_is_limited_before_the_move)
{
	const Long_Pass_Case c = GetParam();
	Paddle paddle;
	paddle.x = c.start_x;
	paddle.left = true;
	paddle.pass(1.0f);
	EXPECT_EQ(paddle.x, c.end_x);
}

INSTANTIATE_TEST_SUITE_P(Starts, Paddle_Long_Pass, ::testing::Values(
	Long_Pass_Case{500.0f, 100.0f}, // 400 pixels, not 3200
	Long_Pass_Case{50.0f, 0.0f}));  // and no further than the edge

TEST(Paddle, both_arrows_go_left_and_the_right_one_is_not_asked)
{
	Paddle paddle;
	paddle.x = 300;
	// Left is asked first and wins, so the right arrow is never queried.
	paddle.left = paddle.right = true;
	paddle.pass();
	EXPECT_LT(paddle.x, 300.0f);
	EXPECT_EQ(paddle.brake, -900);
	EXPECT_EQ(paddle.right_queries, 0);
}

TEST(Paddle, mouse_motion_wins_over_the_keys_and_ends_keyboard_motion)
{
	Paddle paddle;
	paddle.x = 200;
	paddle.speed = -200;
	paddle.brake = -900;
	paddle.left = true;
	paddle.mouse_dx = -30;
	// The mouse motion of -30 moves x to 200 + 30 = 230, and the held key and the speed are
	// ignored and cleared.
	paddle.pass();
	EXPECT_EQ(paddle.x, 230.0f);
	EXPECT_EQ(paddle.speed, 0.0f);
	EXPECT_EQ(paddle.brake, -900);
	EXPECT_EQ(paddle.mouse_dx, 0);
	EXPECT_EQ(paddle.left_queries + paddle.right_queries, 0);
}

TEST(Paddle, after_a_mouse_move_it_stays_put_whatever_the_brake)
{
	for (int brake : {300, -900, 900})
	{
		Paddle paddle;
		paddle.brake = brake;
		paddle.x = 200;
		paddle.mouse_dx = 50;
		paddle.pass();
		for (int i = 0; i < 50; ++i)
			paddle.pass();
		EXPECT_EQ(paddle.x, 150.0f) << "brake " << brake;
		EXPECT_EQ(paddle.speed, 0.0f);
	}
}

struct Edge_Case
{
	const char *name;
	float start_x;
	int mouse_dx;
	bool left, right;
	int width;
	float speed; // before the pass, driven by the arrow held
	float end_x;
	float end_speed;
};

class Paddle_Edge : public ::testing::TestWithParam<Edge_Case> {};

TEST_P(Paddle_Edge, is_held_on_the_field)
{
	const Edge_Case &c = GetParam();
	Paddle paddle;
	paddle.x = c.start_x;
	paddle.mouse_dx = c.mouse_dx;
	paddle.left = c.left;
	paddle.right = c.right;
	paddle.width = c.width;
	paddle.speed = c.speed;
	paddle.brake = c.speed < 0 ? -900 : c.speed > 0 ? 900 : 300;
	// A move that gets clamped zeroes the speed: key_into_the_right_edge reaches 574 + 4 = 578 and
	// is held at 576. With a width of 700 the right limit, 640 - 700 = -60, is applied after the
	// left one and wins.
	paddle.pass();
	EXPECT_EQ(paddle.x, c.end_x);
	EXPECT_EQ(paddle.speed, c.end_speed);
}

// A paddle that comes exactly onto an edge is still on the field and keeps its speed.
INSTANTIATE_TEST_SUITE_P(Edges, Paddle_Edge, ::testing::Values(
	Edge_Case{"mouse_past_the_left_edge", 10.0f, 25, false, false, 64, 0, 0.0f, 0},
	Edge_Case{"key_into_the_right_edge", 574.0f, 0, false, true, 64, 400, 576.0f, 0},
	Edge_Case{"key_held_at_the_right_edge", 576.0f, 0, false, true, 64, 400, 576.0f, 0},
	Edge_Case{"mouse_past_the_right_edge", 500.0f, -100, false, false, 64, 0, 576.0f, 0},
	Edge_Case{"frame_wider_than_the_field", 0.0f, 0, false, false, 700, 0, -60.0f, 0},
	Edge_Case{"key_onto_the_left_edge_exactly", 4.0f, 0, true, false, 64, -400, 0.0f, -400},
	Edge_Case{"key_onto_the_right_edge_exactly", 572.0f, 0, false, true, 64, 400, 576.0f, 400}),
	[](const ::testing::TestParamInfo<Edge_Case> &info) { return info.param.name; });

TEST(Paddle, releasing_the_key_at_the_edge_moves_nothing)
{
	Paddle paddle;
	paddle.x = 576;
	paddle.right = true;
	for (int i = 0; i < 20; ++i)
		paddle.pass();
	// Holding right at the edge keeps the speed at 0 through clamping, so releasing leaves no
	// glide.
	paddle.right = false;
	for (int i = 0; i < 50; ++i)
	{
		paddle.pass();
		ASSERT_EQ(paddle.x, 576.0f);
		ASSERT_EQ(paddle.speed, 0.0f);
	}
}

} // namespace
