/*
 * Checks the ball step and the serve against worked cases. step_ball moves the ball by its speed
 * times the pass time, bounces it off the walls at 0 and 624 and off the top at 0, and bounces it
 * off a paddle inside a height band from 384 to 400. Once the ball falls below 480 it is served
 * again at y 0. Serves draw through an injected generator, so scripted_rand lets each case fix the
 * speeds, and a death test checks the std::rand path. The sounds a pass owes come back as a count
 * and two flags, which play_ball_sounds turns into plays.
 */
#include "ball.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A generator whose draws the test chooses.
std::vector<int> scripted_draws;
// The index of the next scripted draw, shared by every test, so each test that serves resets it
// together with the list.
size_t next_draw = 0;
int scripted_rand()
{
	// at() throws std::out_of_range when a step draws more than the list holds, so an unexpected
	// serve fails the test instead of reading past the end.
	return scripted_draws.at(next_draw++);
}

struct Ball
{
	float x, y, vx, vy;
};

struct Ball_Case
{
	const char *name;
	Ball start;
	float delta_time;
	float paddle_x;
	Ball end;
	// One per wall or top contact in the pass, so a corner crossed in one pass counts two.
	int tinks;
	bool bump;
	bool lose;
};

class Ball_Step : public ::testing::TestWithParam<Ball_Case> {};

TEST_P(Ball_Step, flies_bounces_and_is_served)
{
	const Ball_Case &c = GetParam();
	// Each case gets the same two draws, and only the serve cases take them, giving
	// serve_speed(40) = 140 for vx and serve_speed(1) = 101 for vy.
	scripted_draws = {40, 1};
	next_draw = 0;
	Ball ball = c.start;

	const Ball_Sounds sounds = step_ball(c.delta_time, c.paddle_x, ball.x, ball.y, ball.vx, ball.vy, scripted_rand);

	EXPECT_FLOAT_EQ(ball.x, c.end.x);
	EXPECT_FLOAT_EQ(ball.y, c.end.y);
	EXPECT_FLOAT_EQ(ball.vx, c.end.vx);
	EXPECT_FLOAT_EQ(ball.vy, c.end.vy);
	EXPECT_EQ(sounds.tinks, c.tinks);
	EXPECT_EQ(sounds.bump, c.bump);
	EXPECT_EQ(sounds.lose, c.lose);
}

// A tiny time step moves the ball by 0.001 of its speed; the paddle is far away unless a
// case puts it under the ball.
const float tiny = 0.0001f;
const float far_away = 1000;

// In straight_flight the ball moves 150 * 0.1 = 15 and -120 * 0.1 = -12. A contact counts only
// when the ball goes strictly past a limit; it is then put back on the limit and that speed is
// negated. The paddle cases place the ball from x to x+16 against a paddle from 100 to 164, and
// edges that only touch do not overlap. In fast_fall_passes_the_band a step of 20 jumps the band.
// lost_and_served keeps x after the move (300 - 12 = 288).
INSTANTIATE_TEST_SUITE_P(Cases, Ball_Step, ::testing::Values(
	Ball_Case{"straight_flight", {100, 100, 150, -120}, 0.1f, far_away, {115, 88, 150, -120}, 0, false, false},
	Ball_Case{"past_the_right_wall", {620, 100, 100, 100}, 0.1f, far_away, {624, 110, -100, 100}, 1, false, false},
	Ball_Case{"right_wall_exactly_stays", {624, 100, 0, 100}, 0.1f, far_away, {624, 110, 0, 100}, 0, false, false},
	Ball_Case{"left_wall_exactly_stays", {0, 100, 0, 100}, 0.1f, far_away, {0, 110, 0, 100}, 0, false, false},
	Ball_Case{"left_of_the_left_wall", {-0.5f, 100, 0, 100}, 0.1f, far_away, {0, 110, 0, 100}, 1, false, false},
	Ball_Case{"top_exactly_stays", {100, 0, 100, 0}, 0.1f, far_away, {110, 0, 100, 0}, 0, false, false},
	Ball_Case{"above_the_top", {100, -0.5f, 100, 0}, 0.1f, far_away, {110, 0, 100, 0}, 1, false, false},
	Ball_Case{"side_and_top_in_one_pass", {5, 5, -100, -100}, 0.1f, far_away, {0, 0, 100, 100}, 2, false, false},
	Ball_Case{"band_top_384_bounces", {100, 384, 0, 100}, 0, 90, {100, 384, 0, -100}, 0, true, false},
	Ball_Case{"band_bottom_400_bounces_and_lifts", {100, 400, 0, 100}, 0, 90, {100, 384, 0, -100}, 0, true, false},
	Ball_Case{"above_the_band_383_9", {100, 383.9f, 0, 100}, 0, 90, {100, 383.9f, 0, 100}, 0, false, false},
	Ball_Case{"below_the_band_400_1", {100, 400.1f, 0, 100}, 0, 90, {100, 400.1f, 0, 100}, 0, false, false},
	Ball_Case{"right_edge_on_paddle_left_edge", {84, 390, 0, 100}, 0, 100, {84, 390, 0, 100}, 0, false, false},
	Ball_Case{"overlapping_paddle_left_edge", {84.5f, 390, 0, 100}, 0, 100, {84.5f, 384, 0, -100}, 0, true, false},
	Ball_Case{"left_edge_on_paddle_right_end", {164, 390, 0, 100}, 0, 100, {164, 390, 0, 100}, 0, false, false},
	Ball_Case{"overlapping_paddle_right_end", {163.5f, 390, 0, 100}, 0, 100, {163.5f, 384, 0, -100}, 0, true, false},
	Ball_Case{"paddle_keeps_vx", {100, 395, -150, 100}, tiny, 90, {100 - 150 * tiny, 384, -150, -100}, 0, true, false},
	Ball_Case{"rising_in_the_band_is_sent_down", {100, 390, 0, -100}, tiny, 90, {100, 384, 0, 100}, 0, true, false},
	Ball_Case{"fast_fall_passes_the_band", {100, 382, 0, 200}, 0.1f, 90, {100, 402, 0, 200}, 0, false, false},
	Ball_Case{"walls_still_below_the_band", {630, 450, 10, 10}, 0.1f, far_away, {624, 451, -10, 10}, 1, false, false},
	Ball_Case{"480_exactly_not_lost", {100, 480, 0, 0}, 0.1f, far_away, {100, 480, 0, 0}, 0, false, false},
	Ball_Case{"lost_and_served", {300, 479, -120, 200}, 0.1f, far_away, {288, 0, 140, 101}, 0, false, true},
	Ball_Case{"lost_at_the_right_wall", {624, 470, 200, 200}, 0.1f, far_away, {624, 0, 140, 101}, 1, false, true},
	Ball_Case{"served_at_the_right_wall_tinks_next_pass", {624, 0, 140, 101}, 0.1f, far_away, {624, 10.1f, -140, 101},
		1, false, false}),
	[](const ::testing::TestParamInfo<Ball_Case> &info) { return info.param.name; });

// serve_speed maps a draw r to 100 + r % 150, so a draw of 150 wraps back to 100.
TEST(Ball, serve_speeds_are_whole_numbers_from_100_to_249)
{
	EXPECT_EQ(serve_speed(0), 100.0f);
	EXPECT_EQ(serve_speed(149), 249.0f);
	EXPECT_EQ(serve_speed(150), 100.0f);
	EXPECT_EQ(serve_speed(RAND_MAX), static_cast<float>(100 + RAND_MAX % 150));
}

// At y 500 the ball is already lost, so this pass serves: the first draw, 7, sets vx to 107 and
// the second, 149, sets vy to 249, whatever the old signs were.
TEST(Ball, a_serve_draws_horizontal_first_then_vertical)
{
	scripted_draws = {7, 149};
	next_draw = 0;
	Ball ball{50, 500, -10, 10};
	step_ball(0.01f, far_away, ball.x, ball.y, ball.vx, ball.vy, scripted_rand);
	EXPECT_EQ(ball.vx, 107.0f);
	EXPECT_EQ(ball.vy, 249.0f);
	EXPECT_EQ(next_draw, 2u);
}

// The third draw stays unused, which checks that serve_ball takes exactly two.
TEST(Serve, takes_two_draws_horizontal_first)
{
	scripted_draws = {149, 7, 60};
	next_draw = 0;
	float vx = -1, vy = -1;
	serve_ball(vx, vy, scripted_rand);
	EXPECT_EQ(vx, 249.0f);
	EXPECT_EQ(vy, 107.0f);
	EXPECT_EQ(next_draw, 2u);
}

// The start-up serve on the run-time generator, in a process of its own: its speeds are the
// run's first two draws of the never seeded generator (the sequence of seed 1), horizontal first.
void serve_as_at_start_up_and_compare_with_seed_1()
{
	float vx = 0, vy = 0;
	serve_ball(vx, vy, std::rand);
	// Reseeding with 1 replays the sequence an unseeded std::rand starts with, so the next two
	// draws are the ones the serve should have taken.
	std::srand(1);
	const float first = serve_speed(std::rand());
	const float second = serve_speed(std::rand());
	std::cerr << "served " << vx << " " << vy << ", first draws " << first << " " << second;
	std::exit(vx == first && vy == second ? 0 : 1);
}

TEST(Serve, at_start_up_takes_the_runs_first_two_draws_unseeded)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no draw taken before
	// EXPECT_EXIT runs the function in a child process. The empty pattern accepts any stderr, and
	// the printed speeds only help to read a failing run.
	EXPECT_EXIT(serve_as_at_start_up_and_compare_with_seed_1(), ::testing::ExitedWithCode(0), "");
}

// Each play appends its name and a space to a shared string, so the order of plays can be compared
// as text.
struct Fake_Buffer
{
	const char *name;
	std::string *plays;
	void play() { *plays += std::string(name) + " "; }
};

struct Sounds_Case { const char *name; Ball_Sounds sounds; const char *plays; };

class Ball_Sound_Plays : public ::testing::TestWithParam<Sounds_Case> {};

TEST_P(Ball_Sound_Plays, one_play_for_each_sound_owed)
{
	const Sounds_Case &c = GetParam();
	std::string plays;
	Fake_Buffer tink{"tink", &plays}, bump{"bump", &plays}, lose{"lose", &plays};
	play_ball_sounds(c.sounds, tink, bump, lose);
	EXPECT_EQ(plays, c.plays);
}

// Plays come in a fixed order: all the tinks first, then the bump or the loss.
INSTANTIATE_TEST_SUITE_P(Passes, Ball_Sound_Plays, ::testing::Values(
	Sounds_Case{"silent", {0, false, false}, ""},
	Sounds_Case{"side_and_top", {2, false, false}, "tink tink "},
	Sounds_Case{"wall_and_paddle", {1, true, false}, "tink bump "},
	Sounds_Case{"wall_and_loss", {1, false, true}, "tink lose "},
	Sounds_Case{"paddle", {0, true, false}, "bump "},
	Sounds_Case{"loss", {0, false, true}, "lose "}),
	[](const ::testing::TestParamInfo<Sounds_Case> &info) { return info.param.name; });

// What a pass owes comes from the ball step: a corner crossed in one pass owes two tinks.
TEST(Ball_Sound_Plays, a_corner_in_one_pass_plays_two_tinks)
{
	Ball ball{5, 5, -100, -100};
	std::string plays;
	Fake_Buffer tink{"tink", &plays}, bump{"bump", &plays}, lose{"lose", &plays};
	play_ball_sounds(step_ball(0.1f, far_away, ball.x, ball.y, ball.vx, ball.vy, scripted_rand), tink, bump, lose);
	EXPECT_EQ(plays, "tink tink ");
}

// Bounces only ever negate, so the magnitudes stay those of the last serve however long the
// ball plays between walls, top and paddle.
TEST(Ball, magnitudes_are_kept_through_any_number_of_bounces)
{
	// A hundred zero draws mean a serve cannot throw, so an unexpected loss is reported by the
	// lose check below.
	scripted_draws.assign(100, 0);
	next_draw = 0;
	Ball ball{320, 0, 141, 117};
	int bounces = 0;
	for (int pass = 0; pass < 20000; ++pass)
	{
		// The paddle follows the ball so it is never lost.
		const float paddle_x = ball.x - 24;
		const Ball_Sounds sounds = step_ball(0.016f, paddle_x, ball.x, ball.y, ball.vx, ball.vy, scripted_rand);
		ASSERT_FALSE(sounds.lose);
		// Counting contacts lets the last check prove that the ball really bounced and did not
		// just fly freely.
		bounces += sounds.tinks + (sounds.bump ? 1 : 0);
		ASSERT_EQ(std::fabs(ball.vx), 141.0f);
		ASSERT_EQ(std::fabs(ball.vy), 117.0f);
	}
	EXPECT_GT(bounces, 100);
}

} // namespace
