// Every alien hit leaves a line on standard output: where on the alien the ball met it. On the
// test clock a hit can be scripted and its line worked out from the generator's outlines.

#include "driven_game_test.h"
#include "game_media.h"
#include "game_output.h"
#include "playfield.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>

namespace
{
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

	struct point
	{
		double x, y;
	};
	using contour = std::vector<point>;

	// The contours of a collision outline file as the generator wrote it: a header of magic,
	// version, size and enclosing disc, then each contour's point count and its points.
	std::vector<contour> read_outline(const std::string &path)
	{
		std::ifstream file(path, std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		size_t at = outline_contour_count_offset;
		auto word = [&]() {
			std::uint32_t value = 0;
			if (at + 4 <= bytes.size())
				std::memcpy(&value, bytes.data() + at, 4);
			at += 4;
			return value;
		};
		auto real = [&]() {
			const std::uint32_t bits = word();
			float value;
			std::memcpy(&value, &bits, 4);
			return static_cast<double>(value);
		};
		std::vector<contour> contours(word());
		for (contour &c : contours)
		{
			c.resize(word());
			for (point &p : c)
				p = {real(), real()};
		}
		if (at > bytes.size())
			return {};
		return contours;
	}

	std::optional<point> crossing(point a, point b, point c, point d)
	{
		const double denominator = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
		if (denominator == 0)
			return std::nullopt;
		const double r = ((a.y - c.y) * (d.x - c.x) - (a.x - c.x) * (d.y - c.y)) / denominator;
		const double s = ((a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y)) / denominator;
		if (r < 0 || r > 1 || s < 0 || s > 1)
			return std::nullopt;
		return point{a.x + r * (b.x - a.x), a.y + r * (b.y - a.y)};
	}

	// The last point where the ball's outline at `ball` crosses the alien's at `alien`, the
	// points taken edge by edge of the alien's outline and along each edge in the order of the
	// ball's edges, as the SDK walks them.
	std::optional<point> last_crossing(const contour &alien_outline, point alien, const contour &ball_outline, point ball)
	{
		std::optional<point> last;
		for (size_t i = 0; i < alien_outline.size(); ++i)
		{
			const point &a = alien_outline[i], &b = alien_outline[(i + 1) % alien_outline.size()];
			for (size_t j = 0; j < ball_outline.size(); ++j)
			{
				const point &c = ball_outline[j], &d = ball_outline[(j + 1) % ball_outline.size()];
				if (auto p = crossing({a.x + alien.x, a.y + alien.y}, {b.x + alien.x, b.y + alien.y},
						{c.x + ball.x, c.y + ball.y}, {d.x + ball.x, d.y + ball.y}))
					last = p;
			}
		}
		return last;
	}

	class hit_line_test : public driven_game_test
	{
	};
}

TEST_F(hit_line_test, a_hit_writes_where_the_last_crossing_of_the_outlines_lies_on_the_alien)
{
	const std::vector<contour> alien_outline = read_outline(media_file("Game/aliencollision"));
	const std::vector<contour> ball_outline = read_outline(media_file("Game/ballcollision"));
	ASSERT_EQ(alien_outline.size(), 1u) << "cannot read the alien's outline";
	ASSERT_EQ(ball_outline.size(), 1u) << "cannot read the ball's outline";

	// From (320, 0) at 100 px/s each way, 0.375 s put the ball over alien 3 (at x 332 on the
	// upper row), with its lower part below the alien's top. The next pass sinks the alien by
	// its own step and tests it against the ball where the first pass left it. Every number here
	// is a whole number of quarters, so the outlines stand exactly where the rules put them.
	const int speed = 100;
	const unsigned int first_step_ms = 375, second_step_ms = 125;
	const point ball{playfield_facts::ball_start_x + speed * first_step_ms / 1000.0,
		playfield_facts::ball_start_y + speed * first_step_ms / 1000.0};
	const point alien{332, 48 + 2 * (first_step_ms + second_step_ms) / 1000.0};
	const auto last = last_crossing(alien_outline[0], alien, ball_outline[0], ball);
	ASSERT_TRUE(last) << "the outlines do not cross";
	const double hit_x = std::floor(last->x - alien.x + 0.5), hit_y = std::floor(last->y - alien.y + 0.5);
	// Clear of the rounding's edges, so that the float sums of the game round the same way; the
	// side the point lies on is exact.
	const double past_edge = last->x - alien.x + 0.5 - hit_x;
	ASSERT_TRUE(past_edge > 0.1 && past_edge < 0.9) << "the point's x lies too near a rounding edge: " << last->x - alien.x;
	ASSERT_EQ(last->y - alien.y, 0.5) << "the point is not on the alien's top edge";

	start_game(speed, speed);
	ASSERT_FALSE(HasFatalFailure());
	ASSERT_TRUE(drive->run_passes(1, first_step_ms));
	ASSERT_TRUE(drive->run_passes(1, second_step_ms));
	// A hit on the top edge lifts the ball by 2 and sends it up, in time for this pass's flight.
	auto frame = drive->grab_frame();
	ASSERT_TRUE(frame) << drive->session().report();
	const auto drawn = find_ball(*frame);
	const double flight = speed * second_step_ms / 1000.0;
	ASSERT_TRUE(drawn) << "no ball in the frame of the hit: " << save_debug_png(*frame, "hit_pass");
	EXPECT_EQ(drawn->x, ball.x + flight) << describe(drawn);
	EXPECT_EQ(drawn->y, ball.y - 2 - flight) << describe(drawn);
	// Played on after that, the game may hit again; this hit is the run's first.
	const std::string game_stdout = end_game();
	const std::vector<std::string> lines = split_game_output(game_stdout).hit_lines;

	std::ostringstream wanted;
	wanted << "HIT: " << hit_x << " " << hit_y;
	ASSERT_FALSE(lines.empty()) << "no hit\n" << game_stdout;
	EXPECT_EQ(lines.front(), wanted.str()) << game_stdout;
}

TEST_F(hit_line_test, each_hit_writes_where_on_the_alien_it_landed)
{
	// Two and a half seconds of play in steps of 10 ms: the ball reaches the upper row within a
	// third of a second and glances between it and the top for a while, hitting several times.
	const int steps = 250;
	const unsigned int step_ms = 10;
	start_game(100, 100);
	ASSERT_FALSE(HasFatalFailure());
	ASSERT_TRUE(drive->run_passes(steps, step_ms));
	const std::string game_stdout = end_game();
	const game_output output = split_game_output(game_stdout);

	EXPECT_FALSE(output.hit_lines.empty()) << "no hit in " << steps << " passes of " << step_ms << " ms\n" << game_stdout;
	// No key was typed, so nothing may be left over: a hit line the loose pattern missed would be.
	EXPECT_EQ(output.key_text, "") << game_stdout;
	for (const std::string &line : output.hit_lines)
	{
		std::smatch numbers;
		ASSERT_TRUE(std::regex_match(line, numbers, exact_hit_line)) << "\"" << line << "\"\n" << game_stdout;
		const int x = std::stoi(numbers[1].str()), y = std::stoi(numbers[2].str());
		EXPECT_TRUE(inside_outline(x) && inside_outline(y) && (on_outline_side(x) || on_outline_side(y)))
			<< "\"" << line << "\" is not on the alien's outline";
	}
}
