// The ball in flight: found by its sprite frame after frame, it keeps moving, and where nothing
// stands in its way it flies straight. A bounce only negates a component, so every straight
// step of one serve shares one ratio of horizontal to vertical speed.

#include <gtest/gtest.h>

#include "playfield.h"

#include <algorithm>
#include <cmath>

namespace
{
	using namespace playfield_facts;

	// Each watched step spans at least this many pixels, so a pixel of rounding hardly matters.
	const int min_step = 10;
	// Serve speeds run from 100 to 249 px/s in each direction.
	const double lowest_speed_ratio = 100.0 / 249.0, highest_speed_ratio = 249.0 / 100.0;
	// The open field, where the ball may be for a while without meeting anything: `clearance`
	// away from the right side, the aliens (sunk for a while) and the untouched paddle, down to
	// the bottom of the window. Reaching any of these and coming back from two points of it
	// takes a flight of at least twice that along one direction, and so, at the most lopsided
	// speeds, more than `longest_straight_step` along the other: a shorter step between two such
	// points is straight, however seldom the game draws (two pixels are left for rounding; a
	// corner, two bounces at once, is half a second's flight away).
	const int clearance = 60;
	const int longest_straight_step = static_cast<int>(2 * clearance / highest_speed_ratio) - 2;
	const int aliens_lowest_bottom = 200;  // the lower row's bottom edge after 20 s of sinking
	const int open_left = paddle_start_left + paddle_width + clearance;
	const int open_right = game_window_facts::width - ball_size - clearance;
	const int open_top = aliens_lowest_bottom + clearance;
	const int open_bottom = game_window_facts::height - ball_size;  // below it the ball is not whole
	// Up to a pixel of rounding at either end of each component (seen: at most 1 in all).
	const double straightness_tolerance = 3;
	const size_t straight_steps_wanted = 3;
	// A ball that rises this far in one step fell out and was served again from the top.
	const int serve_jump = 100;
	const auto step_timeout = std::chrono::seconds(3);
	const auto watch_timeout = std::chrono::seconds(15);

	struct step
	{
		int dx, dy;
	};

	bool in_open_field(const sprite_match &ball)
	{
		return ball.x >= open_left && ball.x <= open_right && ball.y >= open_top && ball.y <= open_bottom;
	}

	// The steps of one serve that cannot hold a bounce.
	std::vector<step> straight_steps(const std::vector<sprite_match> &serve)
	{
		std::vector<step> straight;
		for (size_t i = 1; i < serve.size(); ++i)
		{
			step s{serve[i].x - serve[i - 1].x, serve[i].y - serve[i - 1].y};
			if (in_open_field(serve[i - 1]) && in_open_field(serve[i]) && std::abs(s.dx) <= longest_straight_step &&
				std::abs(s.dy) <= longest_straight_step)
				straight.push_back(s);
		}
		return straight;
	}

	size_t count_straight_steps(const std::vector<std::vector<sprite_match>> &serves)
	{
		size_t count = 0;
		for (const auto &serve : serves)
			count += straight_steps(serve).size();
		return count;
	}

	std::string describe(const std::vector<std::vector<sprite_match>> &serves)
	{
		std::string text;
		for (const auto &serve : serves)
		{
			text += "serve:";
			for (const auto &ball : serve)
				text += " (" + std::to_string(ball.x) + "," + std::to_string(ball.y) + ")";
			text += "\n";
		}
		return text;
	}
}

TEST(ball_test, moves_from_frame_to_frame_and_straight_across_the_open_field)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	auto first = wait_for_ball(session, window->drawing, step_timeout);
	ASSERT_TRUE(first) << "no ball in sight\n" << session.report();
	auto paddle = wait_for_paddle(session, window->drawing, [](int) { return true; }, step_timeout);
	ASSERT_TRUE(paddle) << "no paddle in sight\n" << session.report();
	ASSERT_EQ(*paddle, paddle_start_left) << "the open field is reckoned with the paddle where it starts";

	// The positions seen, one list per serve, until enough straight steps are seen to judge.
	std::vector<std::vector<sprite_match>> serves = {{*first}};
	auto deadline = std::chrono::steady_clock::now() + watch_timeout;
	while (count_straight_steps(serves) < straight_steps_wanted && std::chrono::steady_clock::now() < deadline)
	{
		const sprite_match last = serves.back().back();
		std::optional<sprite_match> next;
		auto moved = wait_for_frame(session.x(), window->drawing,
			[&](const rgb_image &image) {
				next = find_ball(image);
				return next && std::max(std::abs(next->x - last.x), std::abs(next->y - last.y)) >= min_step;
			},
			step_timeout);
		ASSERT_TRUE(moved) << "the ball stopped moving; last seen at " << describe(std::optional<sprite_match>(last))
						   << "\n" << describe(serves) << session.report();
		if (next->y < last.y - serve_jump)
			serves.push_back({});
		serves.back().push_back(*next);
	}
	ASSERT_GE(count_straight_steps(serves), straight_steps_wanted)
		<< "the ball was too seldom seen in the open field\n" << describe(serves);

	for (const auto &serve : serves)
	{
		std::vector<step> straight = straight_steps(serve);
		if (straight.empty())
			continue;
		std::vector<double> ratios;
		for (const step &s : straight)
			ratios.push_back(s.dy == 0 ? highest_speed_ratio * 10 : std::abs(s.dx) / static_cast<double>(std::abs(s.dy)));
		std::sort(ratios.begin(), ratios.end());
		const double ratio = ratios[ratios.size() / 2];
		EXPECT_GE(ratio, lowest_speed_ratio) << describe(serves);
		EXPECT_LE(ratio, highest_speed_ratio) << describe(serves);
		for (const step &s : straight)
			EXPECT_NEAR(std::abs(s.dx), ratio * std::abs(s.dy), straightness_tolerance)
				<< "step (" << s.dx << "," << s.dy << ") off the serve's line\n" << describe(serves);
	}
}
