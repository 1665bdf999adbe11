// With no way to play sound the game still runs; sound is not needed to play, and the sounds it
// would play leave nothing behind.

#include <gtest/gtest.h>

#include "game_session.h"
#include "process_memory.h"

#include <X11/keysym.h>

#include <thread>
#include <vector>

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

	// The ball starts a sound every two or three seconds. Without a device the SDK never mixes, so
	// a started sound would stay queued, holding a mixing buffer of 16384 four-byte samples a
	// channel: the allocated memory would grow by that much each time.
	const auto memory_settle = std::chrono::seconds(3);  // the driver's first allocations
	const auto memory_watch = std::chrono::seconds(6);
	const auto memory_sample_gap = std::chrono::milliseconds(500);
	const long queued_sound_kb = 16384 * 4 / 1024;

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

TEST_P(no_sound_test, sounds_of_the_play_hold_no_memory)
{
	game_session session([](game_options &options) {
		options.asoundrc = GetParam().asoundrc;
		// llvmpipe allocates for the code it compiles at moments set by the play; softpipe does not.
		options.extra_environment.push_back("GALLIUM_DRIVER=softpipe");
	});
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	std::this_thread::sleep_for(memory_settle);

	std::vector<memory_sample> samples;
	const auto start = std::chrono::steady_clock::now();
	for (auto now = start; now - start <= memory_watch; now = std::chrono::steady_clock::now())
	{
		auto sample = sample_memory(session.game().pid(), std::chrono::duration<double>(now - start).count());
		ASSERT_TRUE(sample) << "the game ended during play\n" << session.report();
		samples.push_back(*sample);
		std::this_thread::sleep_for(memory_sample_gap);
	}
	EXPECT_LT(samples.back().data_kb - samples.front().data_kb, queued_sound_kb)
		<< "allocated memory while the ball played:\n" << describe(samples);

	session.input().focus(window->drawing);
	session.input().tap_key(XK_Escape);
	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
}

INSTANTIATE_TEST_SUITE_P(, no_sound_test, ::testing::ValuesIn(no_sound_cases),
	[](const ::testing::TestParamInfo<no_sound_case> &info) { return std::string(info.param.name); });
