/*
 * Checks wait_for_time_step against a scripted clock, comparing the returned step, the updated
 * last time and the number of clock reads with each case, including a standing clock, a long stall
 * and counter wraparound.
 */
#include "time_step.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// A clock that gives its readings one after the other and then keeps the last one.
struct Scripted_Clock
{
	std::vector<unsigned int> readings;
	size_t next = 0;
	int calls = 0;
	unsigned int operator()()
	{
		++calls;
		// Readings must not be empty; once the last one is reached it is returned on every later
		// call.
		unsigned int reading = readings[next];
		if (next + 1 < readings.size())
			++next;
		return reading;
	}
};

struct Time_Step_Case
{
	const char *name;
	unsigned int last_time;
	std::vector<unsigned int> readings;
	float expected_step;
	unsigned int expected_last_time;
	int expected_reads;
};

class Time_Step : public ::testing::TestWithParam<Time_Step_Case> {};

TEST_P(Time_Step, waits_for_the_clock_and_measures_the_true_difference)
{
	const Time_Step_Case &c = GetParam();
	Scripted_Clock clock{c.readings};
	unsigned int last_time = c.last_time;

	// std::ref keeps the calls on this clock object, so the read count checked below is the real
	// one.
	const float step = wait_for_time_step(std::ref(clock), last_time);

	EXPECT_FLOAT_EQ(step, c.expected_step);
	EXPECT_EQ(last_time, c.expected_last_time);
	EXPECT_EQ(clock.calls, c.expected_reads);
}

// Steps are millisecond differences over 1000; for the wrap, 0x00000005 minus 0xfffffff0 in
// unsigned arithmetic is 21, so 0.021.
INSTANTIATE_TEST_SUITE_P(Cases, Time_Step, ::testing::Values(
	Time_Step_Case{"one_tick", 1000, {1001}, 0.001f, 1001, 1},
	Time_Step_Case{"spins_while_the_clock_stands", 1000, {1000, 1000, 1000, 1016}, 0.016f, 1016, 4},
	Time_Step_Case{"a_stall_is_taken_whole", 5000, {8000}, 3.0f, 8000, 1},
	Time_Step_Case{"wrap_of_the_clock", 0xfffffff0u, {0x00000005u}, 0.021f, 5, 1},
	Time_Step_Case{"wrap_to_zero", 0xffffffffu, {0u}, 0.001f, 0, 1}),
	[](const ::testing::TestParamInfo<Time_Step_Case> &info) { return info.param.name; });

} // namespace
