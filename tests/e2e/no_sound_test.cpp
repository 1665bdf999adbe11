// With no way to play sound the game still runs; sound is not needed to play.

#include <gtest/gtest.h>

#include "game_session.h"

#include <X11/keysym.h>

namespace
{
	struct no_sound_case
	{
		const char *name;
		const char *asoundrc;  // empty: ALSA's own default, which finds no sound card here
	};

	const no_sound_case no_sound_cases[] = {
		{"no_sound_card", ""},
		{"pulse_plugin_without_server", alsa_to_pulse_config},
	};

	const auto keeps_drawing_wait = std::chrono::seconds(5);

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const no_sound_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class no_sound_test : public ::testing::TestWithParam<no_sound_case>
	{
	};
}

TEST_P(no_sound_test, game_keeps_drawing_and_escape_ends_it)
{
	game_session session([](game_options &options) { options.asoundrc = GetParam().asoundrc; });
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();

	auto first = grab_window(session.x(), window->drawing);
	ASSERT_TRUE(first);
	auto later = wait_for_frame(session.x(), window->drawing,
		[&](const rgb_image &frame) { return !frame.same_colours(*first); }, keeps_drawing_wait);
	EXPECT_TRUE(later) << "the picture stopped changing\n" << session.report();
	EXPECT_TRUE(find_top_level_windows(session.x(), game_window_facts::error_box_title).empty()) << session.report();

	session.input().focus(window->drawing);
	session.input().tap_key(XK_Escape);
	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	EXPECT_EQ(session.game().stderr_text().find(game_window_facts::error_box_title), std::string::npos)
		<< session.report();
}

INSTANTIATE_TEST_SUITE_P(, no_sound_test, ::testing::ValuesIn(no_sound_cases),
	[](const ::testing::TestParamInfo<no_sound_case> &info) { return std::string(info.param.name); });
