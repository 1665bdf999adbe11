// The ball's flight on the test clock: from its start at (320, 0) it moves by its speeds times
// each pass's time step, and each pass draws it where that pass's flight left it.

#include "driven_game_test.h"
#include "playfield.h"

#include <string>
#include <vector>

namespace
{
	using playfield_facts::ball_start_x;
	using playfield_facts::ball_start_y;

	// A serve and the time steps of the passes that follow it, all short of the aliens, with
	// every position a whole pixel so the drawn ball matches its sprite exactly.
	struct flight_case
	{
		const char *name;
		int vx, vy;                       // pixels per second, as served
		std::vector<unsigned int> steps;  // ms, one a pass
	};

	const flight_case flight_cases[] = {
		{"steady_tenths", 150, 100, {100, 100, 100}},
		{"steady_twentieths", 200, 120, {50, 50, 50, 50}},
		// The first pass's step is as long as the test makes it; the later ones go by their own.
		{"long_first_step_then_short", 120, 160, {125, 25, 25}},
	};

	class ball_flight_test : public driven_game_test, public ::testing::WithParamInterface<flight_case>
	{
	};
}

TEST_P(ball_flight_test, each_pass_moves_the_ball_by_its_speeds_times_its_time_step)
{
	const flight_case &flight = GetParam();
	start_game(flight.vx, flight.vy);
	ASSERT_FALSE(HasFatalFailure());

	unsigned int elapsed_ms = 0;
	std::vector<unsigned int> expected_readings;
	for (size_t pass = 1; pass <= flight.steps.size(); ++pass)
	{
		const unsigned int step = flight.steps[pass - 1];
		ASSERT_TRUE(drive->run_passes(1, step));
		elapsed_ms += step;
		expected_readings.push_back(start_clock + elapsed_ms);
		EXPECT_EQ(drive->held()->passes, pass) << describe(*drive->held());

		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		ASSERT_NO_FATAL_FAILURE(expect_ball_at(*frame,
			{ball_start_x + static_cast<int>(flight.vx * elapsed_ms / 1000),
				ball_start_y + static_cast<int>(flight.vy * elapsed_ms / 1000)},
			"in pass " + std::to_string(pass) + ", " + std::to_string(elapsed_ms) + " ms in"));
	}
	EXPECT_EQ(drive->pass_readings(), expected_readings);
}

INSTANTIATE_TEST_SUITE_P(serves, ball_flight_test, ::testing::ValuesIn(flight_cases),
	[](const ::testing::TestParamInfo<flight_case> &info) { return std::string(info.param.name); });
