// Four minutes of play at full speed: the aliens sink out of the field, after which nothing can
// hit them, and the game's memory stays flat all the while.
//
// Once with a sound device, as a player has it, and once without one, where the SDK never mixes,
// so that a sound started there would stay queued for ever. Drawn by Mesa's softpipe: llvmpipe's
// compiled code grows in steps of about 1 MB whenever a drawing state turns up for the first time
// (the first red tint of a hit, say), at moments set by the play; softpipe compiles nothing, so
// what grows is the game's. It draws some 30 frames a second instead of some 300, which the
// game's time steps absorb.

#include <gtest/gtest.h>

#include "game_output.h"
#include "game_session.h"
#include "process_memory.h"
#include "sound_server.h"

#include <X11/keysym.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
	// The lower row's top passes 480 after 184 s and the upper row's after 216 s; the ball
	// (16 px, never below 480) still reaches an alien whose top is above 496, so none can be hit
	// after 224 s of play. The marker key goes in after that, the end check comes later still.
	const auto marker_time = std::chrono::seconds(230);
	const auto play_time = std::chrono::seconds(240);
	const char marker_text[] = "M";

	const auto memory_sample_gap = std::chrono::seconds(3);
	// The first seconds of play fill the driver's and the sound client's caches.
	const auto memory_settle = std::chrono::seconds(15);
	const long memory_spread_limit_kb = 1024;

	// The aliens are bright green (with teal tentacles); the field is dark blue and purple.
	const int alien_min_green = 140;
	const int alien_green_over_red = 50;
	const int alien_green_over_blue = 20;
	// Twelve aliens show thousands of such pixels; a single one shows hundreds.
	const int aliens_present_pixels = 1000;

	bool alien_green(const rgb &p)
	{
		return p.g >= alien_min_green && p.g >= p.r + alien_green_over_red && p.g >= p.b + alien_green_over_blue;
	}

	int count_alien_pixels(const rgb_image &frame)
	{
		int count = 0;
		for (int y = 0; y < frame.height(); ++y)
			for (int x = 0; x < frame.width(); ++x)
				count += alien_green(frame.at(x, y)) ? 1 : 0;
		return count;
	}

	struct sound_case
	{
		const char *name;
		bool sound_device;  // otherwise ALSA's default goes to a sound server that is not there
	};

	const sound_case sound_cases[] = {
		{"with_a_sound_device", true},
		{"without_a_sound_device", false},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const sound_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class long_play_test : public ::testing::TestWithParam<sound_case>
	{
	};

	// The spread of one figure over the samples.
	long spread(const std::vector<memory_sample> &samples, long memory_sample::*figure)
	{
		const auto [low, high] = std::minmax_element(samples.begin(), samples.end(),
			[figure](const memory_sample &a, const memory_sample &b) { return a.*figure < b.*figure; });
		return (*high).*figure - (*low).*figure;
	}
}

TEST_P(long_play_test, aliens_sink_out_of_reach_and_memory_stays_flat)
{
	std::optional<sound_server> sound;
	if (GetParam().sound_device)
		sound.emplace();
	game_session session([&](game_options &options) {
		if (sound)
			options.pulse_server = sound->pulse_server();
		else
			options.asoundrc = alsa_to_pulse_config;
		options.extra_environment.push_back("GALLIUM_DRIVER=softpipe");
	});
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	const auto start = std::chrono::steady_clock::now();
	session.input().focus(window->drawing);

	auto first = grab_window(session.x(), window->drawing);
	ASSERT_TRUE(first);
	const int aliens_at_start = count_alien_pixels(*first);
	ASSERT_GE(aliens_at_start, aliens_present_pixels) << "no aliens to watch at the start (see "
													  << save_debug_png(*first, "long_play_start") << ")";

	std::vector<memory_sample> samples;
	bool marker_sent = false;
	for (;;)
	{
		const auto now = std::chrono::steady_clock::now();
		if (!marker_sent && now - start >= marker_time)
		{
			session.input().type_text(marker_text);
			marker_sent = true;
		}
		if (now - start >= play_time)
			break;
		auto sample = sample_memory(session.game().pid(), std::chrono::duration<double>(now - start).count());
		ASSERT_TRUE(sample && session.game().process().running()) << "the game ended during play\n" << session.report();
		samples.push_back(*sample);

		auto wake = std::min(now + memory_sample_gap, start + play_time);
		if (!marker_sent)
			wake = std::min(wake, start + marker_time);
		std::this_thread::sleep_until(wake);
	}

	auto last = grab_window(session.x(), window->drawing);
	ASSERT_TRUE(last);
	EXPECT_EQ(count_alien_pixels(*last), 0) << "aliens still in the field after " << play_time.count() << " s (see "
											<< save_debug_png(*last, "long_play_end") << ")";

	session.input().tap_key(XK_Escape);
	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();

	std::vector<memory_sample> settled;
	for (const auto &sample : samples)
		if (sample.seconds >= std::chrono::duration<double>(memory_settle).count())
			settled.push_back(sample);
	ASSERT_FALSE(settled.empty());
	EXPECT_LE(spread(settled, &memory_sample::resident_kb), memory_spread_limit_kb)
		<< "resident memory after the first " << memory_settle.count() << " s:\n" << describe(samples);
	// Memory allocated and never touched (a queued sound's buffers) grows here first.
	EXPECT_LE(spread(settled, &memory_sample::data_kb), memory_spread_limit_kb)
		<< "allocated memory after the first " << memory_settle.count() << " s:\n" << describe(samples);

	// Standard output is written in the order of the passes: hits, then the marker, then none.
	const std::string out = session.game().stdout_text();
	const auto marker = out.find(marker_text);
	ASSERT_NE(marker, std::string::npos) << "no marker in the output\n" << session.report();
	const game_output before = split_game_output(out.substr(0, marker));
	const game_output after = split_game_output(out.substr(marker + 1));
	EXPECT_EQ(before.key_text + marker_text + after.key_text, marker_text) << session.report();
	EXPECT_FALSE(before.hit_lines.empty()) << "no alien was hit in " << marker_time.count() << " s of play";
	EXPECT_TRUE(after.hit_lines.empty()) << after.hit_lines.size() << " hits after the aliens sank out of reach, "
										 << "the first: " << (after.hit_lines.empty() ? "" : after.hit_lines.front());
}

INSTANTIATE_TEST_SUITE_P(, long_play_test, ::testing::ValuesIn(sound_cases),
	[](const ::testing::TestParamInfo<sound_case> &info) { return std::string(info.param.name); });
