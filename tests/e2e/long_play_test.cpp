// Four minutes of play at full speed: the aliens sink out of the field, after which nothing can
// hit them, and the game's memory stays flat all the while.
//
// With sound, as a player has it: with no sound device the SDK never mixes, so every sound played
// stays queued and memory grows. And drawn by Mesa's softpipe: llvmpipe's compiled code grows in
// steps of about 1 MB whenever a drawing state turns up for the first time (the first red tint of
// a hit, say), at moments set by the play; softpipe compiles nothing, so what grows is the game's.
// It draws some 30 frames a second instead of some 300, which the game's time steps absorb.

#include <gtest/gtest.h>

#include "game_output.h"
#include "game_session.h"
#include "sound_server.h"

#include <X11/keysym.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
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

	struct memory_sample
	{
		double seconds = 0;
		long kb = 0;                         // VmRSS: what is judged
		long anon_kb = 0, file_kb = 0, shmem_kb = 0;  // its parts, to tell a leak from mappings
	};

	// The process's resident set from /proc/<pid>/status, or nothing once it has gone.
	std::optional<memory_sample> sample_memory(pid_t pid, double seconds)
	{
		std::ifstream status("/proc/" + std::to_string(pid) + "/status");
		memory_sample sample;
		sample.seconds = seconds;
		bool found = false;
		const std::pair<const char *, long *> fields[] = {{"VmRSS:", &sample.kb}, {"RssAnon:", &sample.anon_kb},
			{"RssFile:", &sample.file_kb}, {"RssShmem:", &sample.shmem_kb}};
		std::string line;
		while (std::getline(status, line))
			for (const auto &[name, value] : fields)
				if (line.rfind(name, 0) == 0)
				{
					std::istringstream(line.substr(std::string(name).size())) >> *value;
					found = found || value == &sample.kb;
				}
		if (!found)
			return std::nullopt;
		return sample;
	}

	std::string describe(const std::vector<memory_sample> &samples)
	{
		std::ostringstream text;
		for (const auto &sample : samples)
			text << "  " << sample.seconds << " s: " << sample.kb << " kB (anonymous " << sample.anon_kb << ", files "
				 << sample.file_kb << ", shared " << sample.shmem_kb << ")\n";
		return text.str();
	}
}

TEST(long_play_test, aliens_sink_out_of_reach_and_memory_stays_flat)
{
	sound_server sound;
	game_session session([&](game_options &options) {
		options.pulse_server = sound.pulse_server();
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
	const auto [low, high] = std::minmax_element(settled.begin(), settled.end(),
		[](const memory_sample &a, const memory_sample &b) { return a.kb < b.kb; });
	EXPECT_LE(high->kb - low->kb, memory_spread_limit_kb) << "resident memory after the first "
														  << memory_settle.count() << " s:\n" << describe(samples);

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
