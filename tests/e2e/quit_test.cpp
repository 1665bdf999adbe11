// Both ways of ending the game end it cleanly.

#include <gtest/gtest.h>

#include "game_session.h"

#include <X11/keysym.h>

namespace
{
	// One way of asking the game to end; `name` becomes the test's name.
	struct quit_case
	{
		const char *name;
		// A plain function pointer; the capture-free lambdas below convert to it.
		void (*request)(x_input &input, const game_window &window);
	};

	const quit_case quit_cases[] = {
		{"escape_key", [](x_input &input, const game_window &window) {
			 // Focus comes first so the Escape key reaches the game's drawing window.
			 input.focus(window.drawing);
			 input.tap_key(XK_Escape);
		 }},
		{"close_request", [](x_input &input, const game_window &window) { input.send_close_request(window.top_level); }},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const quit_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class quit_test : public ::testing::TestWithParam<quit_case>
	{
	};
}

TEST_P(quit_test, ends_with_exit_code_zero_and_closes_the_window)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	// Without a window there is nothing to send the request to, so the test stops here.
	ASSERT_TRUE(window) << session.report();

	GetParam().request(session.input(), *window);

	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	// The window is looked up by its title, and must be gone within 2 s.
	EXPECT_TRUE(wait_for_window_gone(session.x(), game_window_facts::title, std::chrono::seconds(2)));
}

// Tests are named after each case's name, which must therefore be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(, quit_test, ::testing::ValuesIn(quit_cases),
	[](const ::testing::TestParamInfo<quit_case> &info) { return std::string(info.param.name); });
