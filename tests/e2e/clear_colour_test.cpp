// The field's clear colour pulses in blue only, seen through the half-opaque background picture:
// on the test clock each pass's level is known, so the pass in which it moves is checked exactly.

#include "driven_game_test.h"
#include "field_background.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
	// The left margin above the paddle's row: no alien, paddle or label reaches it, only the
	// ball now and then, which the trimmed mean leaves out.
	const int margin_left = 0, margin_right = 80, margin_top = 180, margin_bottom = 395;
	const double trimmed_share = 0.1;  // of the values at each end
	// Half-opacity blending rounds the clear's share of a pixel: the level seen is off by up to a
	// unit either way.
	const double blending_rounding = 1;

	struct clear_colour
	{
		double red, green, blue;
	};

	double trimmed_mean(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		const size_t cut = static_cast<size_t>(static_cast<double>(values.size()) * trimmed_share);
		double sum = 0;
		for (size_t i = cut; i < values.size() - cut; ++i)
			sum += values[i];
		return sum / static_cast<double>(values.size() - 2 * cut);
	}

	// frame = picture / 2 + clear / 2, so clear = 2 * frame - picture, channel by channel.
	clear_colour clear_colour_in(const rgb_image &frame, const rgb_image &picture)
	{
		std::vector<double> red, green, blue;
		for (int y = margin_top; y < margin_bottom; ++y)
			for (int x = margin_left; x < margin_right; ++x)
			{
				const rgb &seen = frame.at(x, y), &drawn = picture.at(x, y);
				red.push_back(2.0 * seen.r - drawn.r);
				green.push_back(2.0 * seen.g - drawn.g);
				blue.push_back(2.0 * seen.b - drawn.b);
			}
		return {trimmed_mean(red), trimmed_mean(green), trimmed_mean(blue)};
	}

	// Time steps, and the blue level each watched pass clears with: the level before that
	// pass's own move. The level moves by one in a pass whose gathered time is above 0.05 s,
	// and the gathered time then starts again from 0.
	struct pulse_case
	{
		const char *name;
		std::vector<unsigned int> steps;  // ms, one a pass; the last one repeats to the end
		int passes;
		int watch_from;                   // passes before it run unwatched
		std::vector<int> blues;           // from pass watch_from on
	};

	const pulse_case pulse_cases[] = {
		{"every_pass_at_50_ms", {50}, 12, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
		// Two steps of 0.025 s gather the float nearest 0.05, which lies above it.
		{"every_second_pass_at_25_ms", {25}, 12, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
		{"every_fourth_pass_at_16_ms", {16}, 13, 1, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3}},
		{"every_sixth_pass_at_10_ms", {10}, 13, 1, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}},
		// A stall moves it once, and the time beyond 0.05 s is dropped: 0.04 s more is not enough.
		{"a_stall_moves_it_once_and_its_surplus_is_dropped", {40, 3000, 40, 5, 20, 5}, 6, 1, {0, 0, 1, 1, 1, 2}},
		// 200 stands for two moves, then the level falls.
		{"turns_down_at_200", {50}, 205, 199, {198, 199, 200, 200, 199, 198, 197}},
		// 0 stands for two moves, then the level rises again.
		{"turns_up_at_0", {50}, 405, 400, {2, 1, 0, 0, 1, 2}},
	};

	void PrintTo(const pulse_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class clear_colour_test : public driven_game_test, public ::testing::WithParamInterface<pulse_case>
	{
	};

	unsigned int step_of(const pulse_case &pulse, int pass)
	{
		const size_t index = std::min(static_cast<size_t>(pass - 1), pulse.steps.size() - 1);
		return pulse.steps[index];
	}
}

TEST_P(clear_colour_test, blue_level_moves_by_one_at_most_once_in_50_ms_within_0_to_200_with_no_red_or_green)
{
	const pulse_case &pulse = GetParam();
	ASSERT_EQ(pulse.blues.size(), static_cast<size_t>(pulse.passes - pulse.watch_from + 1));
	auto picture = load_background_picture();
	ASSERT_TRUE(picture) << "cannot read the background picture";
	ASSERT_EQ(picture->width(), game_window_facts::width);
	ASSERT_EQ(picture->height(), game_window_facts::height);

	start_game(150, 100);
	ASSERT_FALSE(HasFatalFailure());
	if (pulse.watch_from > 1)
	{
		ASSERT_EQ(pulse.steps.size(), 1u) << "the unwatched passes run in one go, on one step";
		ASSERT_TRUE(drive->run_passes(pulse.watch_from - 1, pulse.steps[0]));
	}

	std::string trace;
	std::optional<clear_colour> previous;
	for (int pass = pulse.watch_from; pass <= pulse.passes; ++pass)
	{
		ASSERT_TRUE(drive->run_passes(1, step_of(pulse, pass)));
		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		const clear_colour seen = clear_colour_in(*frame, *picture);
		const int wanted = pulse.blues[static_cast<size_t>(pass - pulse.watch_from)];
		trace += " " + std::to_string(pass) + ":" + std::to_string(seen.blue).substr(0, 6);
		EXPECT_NEAR(seen.red, 0, blending_rounding) << "pass " << pass;
		EXPECT_NEAR(seen.green, 0, blending_rounding) << "pass " << pass;
		EXPECT_NEAR(seen.blue, wanted, blending_rounding) << "pass " << pass;
		// Half opacity halves the clear's unit steps, which the blending rounds: a move may not show,
		// and one that shows does so in full, doubled. But nothing moves in a pass without a move.
		if (previous)
		{
			const int wanted_change = wanted - pulse.blues[static_cast<size_t>(pass - pulse.watch_from - 1)];
			const long change = std::lround(seen.blue - previous->blue);
			EXPECT_TRUE(change == 0 || change == 2 * wanted_change)
				<< "the level seen moved by " << change << " from pass " << pass - 1 << " to " << pass
				<< ", where it moves by " << wanted_change;
		}
		previous = seen;
		if (HasFailure())
		{
			ADD_FAILURE() << "blue levels seen:" << trace << "\nthe frame: " << save_debug_png(*frame, "clear_colour");
			return;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(steps, clear_colour_test, ::testing::ValuesIn(pulse_cases),
	[](const ::testing::TestParamInfo<pulse_case> &info) { return std::string(info.param.name); });
