// Every alien hit leaves a line on standard output: where on the alien the ball met it.

#include <gtest/gtest.h>

#include "game_output.h"
#include "game_session.h"

#include <X11/keysym.h>

#include <regex>
#include <thread>

namespace
{
	// The ball reaches the upper row within a fraction of a second and glances between it and
	// the top for a while: a couple of seconds hold several hits.
	const auto play_time = std::chrono::milliseconds(2500);

	// Whole numbers: the position is rounded to pixels.
	const std::regex exact_hit_line("^HIT: (-?[0-9]+) (-?[0-9]+)$");

	// Relative to the alien's upper left corner. The point is where the outlines cross, so it
	// lies on the alien's: a box half a pixel inside its 48x48 picture, whose sides round to 0 or
	// 1 and to 47 or 48.
	bool on_outline_side(int value)
	{
		return value == 0 || value == 1 || value == 47 || value == 48;
	}
	bool inside_outline(int value)
	{
		return value >= 0 && value <= 48;
	}
}

TEST(hit_line_test, each_hit_writes_where_on_the_alien_it_landed)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	std::this_thread::sleep_for(play_time);
	session.input().focus(window->drawing);
	session.input().tap_key(XK_Escape);
	// Standard output reaches the pipe only when the game flushes it on the way out.
	exit_status status = session.wait_for_exit();
	ASSERT_TRUE(status.success()) << status.describe() << "\n" << session.report();

	const game_output output = split_game_output(session.game().stdout_text());
	EXPECT_FALSE(output.hit_lines.empty()) << "no hit in " << play_time.count() << " ms of play\n" << session.report();
	// No key was typed, so nothing may be left over: a hit line the loose pattern missed would be.
	EXPECT_EQ(output.key_text, "") << session.report();
	for (const std::string &line : output.hit_lines)
	{
		std::smatch numbers;
		ASSERT_TRUE(std::regex_match(line, numbers, exact_hit_line)) << "\"" << line << "\"\n" << session.report();
		const int x = std::stoi(numbers[1].str()), y = std::stoi(numbers[2].str());
		EXPECT_TRUE(inside_outline(x) && inside_outline(y) && (on_outline_side(x) || on_outline_side(y)))
			<< "\"" << line << "\" is not on the alien's outline";
	}
}
