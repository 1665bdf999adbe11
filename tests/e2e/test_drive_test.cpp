// The drive itself: preloaded but not asked to drive (no socket named, or one nobody listens
// on), it leaves the game on the real clock and its own draws.

#include <gtest/gtest.h>

#include "drive_protocol.h"
#include "game_paths.h"
#include "game_session.h"
#include "playfield.h"

#include <X11/keysym.h>

#include <string>

namespace
{
	struct undriven_case
	{
		const char *name;
		bool names_a_socket;
	};

	const undriven_case undriven_cases[] = {
		{"no_socket_named", false},
		{"nobody_listening", true},
	};

	class undriven_test : public ::testing::TestWithParam<undriven_case>
	{
	};
}

TEST_P(undriven_test, the_game_plays_on_the_real_clock)
{
	const bool names_a_socket = GetParam().names_a_socket;
	game_session session([&](game_options &options) {
		options.extra_environment.push_back(std::string("LD_PRELOAD=") + game_paths::test_drive);
		if (names_a_socket)
			options.extra_environment.push_back(std::string(drive_protocol::socket_variable) + "=/nonexistent/drive");
	});
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << "no drawn game window\n" << session.report();

	// The ball moves with no one setting the clock.
	const auto step_timeout = std::chrono::seconds(3);
	auto first = wait_for_ball(session, window->drawing, step_timeout);
	ASSERT_TRUE(first) << "no ball in sight\n" << session.report();
	auto moved = wait_for_frame(session.x(), window->drawing,
		[&](const rgb_image &image) {
			auto ball = find_ball(image);
			return ball && (ball->x != first->x || ball->y != first->y);
		},
		step_timeout);
	EXPECT_TRUE(moved) << "the ball stayed at " << describe(first) << "\n" << session.report();

	session.input().focus(window->drawing);
	session.input().tap_key(XK_Escape);
	EXPECT_TRUE(session.wait_for_exit().success()) << session.report();
}

INSTANTIATE_TEST_SUITE_P(preloaded, undriven_test, ::testing::ValuesIn(undriven_cases),
	[](const ::testing::TestParamInfo<undriven_case> &info) { return std::string(info.param.name); });
