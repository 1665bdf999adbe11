// The field's clear colour pulses in blue only: seen through the half-opaque background picture.

#include <gtest/gtest.h>

#include "field_background.h"
#include "game_session.h"

#include <X11/keysym.h>

#include <algorithm>
#include <thread>

namespace
{
	// The left margin: no alien, paddle or label reaches it, only the ball now and then, which
	// the median over several spots outvotes.
	const int spot_xs[] = {10, 35, 60};
	const int spot_ys[] = {200, 260, 320, 380};

	const int blue_bottom = 0, blue_top = 200;
	const int rounding = 3;  // half-opacity blending rounds each channel
	const auto watch_time = std::chrono::seconds(3);
	const auto sample_interval = std::chrono::milliseconds(100);
	// At one unit per 50 ms or more (frame time adds to it) the level climbs well over this in the watch time.
	const int least_rise = 10;

	double median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		size_t mid = values.size() / 2;
		return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
	}

	struct clear_colour
	{
		double red, green, blue;
	};

	// frame = picture / 2 + clear / 2, so clear = 2 * frame - picture, channel by channel.
	clear_colour clear_colour_in(const rgb_image &frame, const rgb_image &picture)
	{
		std::vector<double> red, green, blue;
		for (int x : spot_xs)
			for (int y : spot_ys)
			{
				const rgb &seen = frame.at(x, y), &drawn = picture.at(x, y);
				red.push_back(2.0 * seen.r - drawn.r);
				green.push_back(2.0 * seen.g - drawn.g);
				blue.push_back(2.0 * seen.b - drawn.b);
			}
		return {median(red), median(green), median(blue)};
	}
}

TEST(clear_colour_test, blue_level_rises_within_its_range_with_no_red_or_green)
{
	auto picture = load_background_picture();
	ASSERT_TRUE(picture) << "cannot read the background picture";
	ASSERT_EQ(picture->width(), game_window_facts::width);
	ASSERT_EQ(picture->height(), game_window_facts::height);

	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();

	std::vector<clear_colour> levels;
	auto end = std::chrono::steady_clock::now() + watch_time;
	std::optional<rgb_image> frame;
	while (std::chrono::steady_clock::now() < end)
	{
		frame = grab_window(session.x(), window->drawing);
		ASSERT_TRUE(frame) << session.report();
		levels.push_back(clear_colour_in(*frame, *picture));
		std::this_thread::sleep_for(sample_interval);
	}

	std::string trace;
	for (const auto &level : levels)
		trace += std::to_string(static_cast<int>(level.blue)) + " ";
	for (const auto &level : levels)
	{
		EXPECT_NEAR(level.red, 0, rounding) << trace;
		EXPECT_NEAR(level.green, 0, rounding) << trace;
		EXPECT_GE(level.blue, blue_bottom - rounding) << trace;
		EXPECT_LE(level.blue, blue_top + rounding) << trace;
	}
	EXPECT_GE(levels.back().blue - levels.front().blue, least_rise) << "blue levels seen: " << trace;
	if (HasFailure())
		ADD_FAILURE() << "last frame: " << save_debug_png(*frame, "clear_colour_last_frame");

	session.input().focus(window->drawing);
	session.input().tap_key(XK_Escape);
	EXPECT_TRUE(session.wait_for_exit().success()) << session.report();
}
