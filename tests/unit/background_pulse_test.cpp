#include "background_pulse.h"
#include <gtest/gtest.h>

namespace {

struct Pulse
{
	float bg_timer = 0;
	int bg_blue = 0;
	int bg_blue_step = +1;
	CL_Color bg_color = CL_Color(0, 0, 0, 0);

	void pass(float delta_time) { step_background_pulse(delta_time, bg_timer, bg_blue, bg_blue_step, bg_color); }
};

struct Steady_Pace { int pass_ms; int passes_per_move; };

class Pulse_At_Steady_Pace : public ::testing::TestWithParam<Steady_Pace> {};

// The surplus beyond 50 ms is dropped at each move, and the float timer is compared with
// the double 0.05, so the number of passes per move is not simply 50 / pass time.
TEST_P(Pulse_At_Steady_Pace, moves_the_level_every_nth_pass)
{
	const Steady_Pace pace = GetParam();
	const float delta_time = static_cast<float>(pace.pass_ms / 1000.0);
	Pulse pulse;

	for (int move = 1; move <= 3; ++move)
	{
		for (int i = 1; i < pace.passes_per_move; ++i)
		{
			pulse.pass(delta_time);
			ASSERT_EQ(pulse.bg_blue, move - 1) << "moved early, pass " << i << " of move " << move;
		}
		pulse.pass(delta_time);
		ASSERT_EQ(pulse.bg_blue, move) << "did not move on pass " << pace.passes_per_move;
		EXPECT_EQ(pulse.bg_timer, 0.0f);
	}
}

INSTANTIATE_TEST_SUITE_P(Paces, Pulse_At_Steady_Pace, ::testing::Values(
	Steady_Pace{50, 1}, Steady_Pace{25, 2}, Steady_Pace{16, 4}, Steady_Pace{10, 6}, Steady_Pace{1, 51}),
	[](const ::testing::TestParamInfo<Steady_Pace> &info) { return std::to_string(info.param.pass_ms) + "ms"; });

TEST(Background_Pulse, a_long_stall_moves_the_level_by_one_unit_only)
{
	Pulse pulse;
	pulse.pass(3.0f);
	EXPECT_EQ(pulse.bg_blue, 1);
	EXPECT_EQ(pulse.bg_timer, 0.0f);
}

TEST(Background_Pulse, the_frame_is_cleared_with_the_level_from_before_the_move)
{
	Pulse pulse;
	pulse.pass(0.06f);
	EXPECT_EQ(pulse.bg_blue, 1);
	EXPECT_EQ(pulse.bg_color.get_blue(), 0u);
	pulse.pass(0.06f);
	EXPECT_EQ(pulse.bg_color.get_blue(), 1u);
}

// One move per pass at 50 ms: a whole cycle is 402 moves, with 200 and 0 each shown for two
// move intervals, and the colour never leaves 0..200 nor gains red, green or alpha.
TEST(Background_Pulse, a_full_cycle_turns_at_200_and_0_and_stays_in_bounds)
{
	Pulse pulse;
	int passes_at_200 = 0;
	int passes_at_0_after_start = 0;
	for (int pass = 1; pass <= 402; ++pass)
	{
		pulse.pass(0.05f);
		const unsigned int blue = pulse.bg_color.get_blue();
		ASSERT_LE(blue, 200u);
		ASSERT_EQ(pulse.bg_color.color & 0xffffff00u, 0u);
		ASSERT_GE(pulse.bg_blue, 0);
		ASSERT_LE(pulse.bg_blue, 200);
		if (blue == 200)
			++passes_at_200;
		if (blue == 0 && pass > 1)
			++passes_at_0_after_start;
	}
	// Back to where it started: level 0, rising; the next pass still shows 0.
	EXPECT_EQ(pulse.bg_blue, 0);
	EXPECT_EQ(pulse.bg_blue_step, +1);
	pulse.pass(0.05f);
	if (pulse.bg_color.get_blue() == 0)
		++passes_at_0_after_start;
	EXPECT_EQ(pulse.bg_blue, 1);
	EXPECT_EQ(passes_at_200, 2);
	EXPECT_EQ(passes_at_0_after_start, 2);
}

TEST(Background_Pulse, turns_down_after_going_past_200)
{
	Pulse pulse;
	pulse.bg_blue = 200;
	pulse.pass(0.05f);
	EXPECT_EQ(pulse.bg_blue, 200);
	EXPECT_EQ(pulse.bg_blue_step, -1);
	pulse.pass(0.05f);
	EXPECT_EQ(pulse.bg_blue, 199);
}

} // namespace
