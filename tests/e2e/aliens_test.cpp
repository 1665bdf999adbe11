// The twelve aliens: where they stand, how they move and animate, and the red flash of a hit,
// judged by matching their frame pictures against what the window shows. Where the rules fix
// the pixel row or the pass, the game runs on the test clock.

#include <gtest/gtest.h>

#include "alien_sprite.h"
#include "driven_game_test.h"
#include "field_background.h"
#include "game_paths.h"
#include "game_session.h"
#include "running_game_test.h"
#include "playfield.h"
#include "window_area.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
	using clock_type = std::chrono::steady_clock;

	// Share of an alien's opaque pixels that must show as drawn: the ball (16x16, about 200
	// pixels of disc) may cover a seventh of the 1400 or so.
	const double least_share = 0.8;
	using playfield_facts::ball_size;
	// How far apart the ball and an alien may still be drawn in the pass that finds them
	// touching: outlines inside the boxes, and a pass's flight.
	const int touch_distance = 4;

	double seconds_between(clock_type::time_point from, clock_type::time_point to)
	{
		return std::chrono::duration<double>(to - from).count();
	}

	// How far the aliens may have sunk by now, `since_start` after the game was started.
	int most_sink_after(double since_start)
	{
		return static_cast<int>(std::ceil(alien_facts::sink_speed * since_start)) + 1;
	}

	struct pixel_box
	{
		int left = 0, top = 0, right = 0, bottom = 0;  // inclusive, window coordinates

		// Pixels of empty field between this box and `other` (0 if they touch or overlap).
		int gap_to(const pixel_box &other) const
		{
			const int dx = std::max({0, other.left - right - 1, left - other.right - 1});
			const int dy = std::max({0, other.top - bottom - 1, top - other.bottom - 1});
			return std::max(dx, dy);
		}
	};

	pixel_box alien_box(int index, int sink)
	{
		const alien_place place = alien_start_place(index);
		return {place.left, place.top + sink, place.left + alien_facts::size - 1,
			place.top + sink + alien_facts::size - 1};
	}

	// Which sighted alien's box holds window pixel (x, y), or -1.
	int alien_at(const std::vector<alien_sighting> &sightings, int x, int y)
	{
		for (int i = 0; i < alien_facts::count; ++i)
		{
			const pixel_box box = alien_box(i, sightings[static_cast<size_t>(i)].sink);
			if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
				return i;
		}
		return -1;
	}

	// Whether window pixel (x, y), seen as `seen`, is what the field and the sighted aliens make
	// of it; partly transparent alien edges are taken as explained.
	bool explained(const rgb &seen, int x, int y, const rgb_image &picture, const alien_sprite &sprite,
		const std::vector<alien_sighting> &sightings)
	{
		const int alien = alien_at(sightings, x, y);
		if (alien >= 0)
		{
			const alien_sighting &sighting = sightings[static_cast<size_t>(alien)];
			const pixel_box box = alien_box(alien, sighting.sink);
			const int sx = x - box.left, sy = y - box.top;
			switch (sprite.coverage_at(sighting.frame, sx, sy))
			{
			case alien_sprite::coverage::partial:
				return true;
			case alien_sprite::coverage::opaque:
				return sprite.shows_drawn(seen, sighting.frame, sx, sy, sighting.colouring);
			case alien_sprite::coverage::transparent:
				break;
			}
		}
		return shows_field(seen, picture.at(x, y));
	}

	// The window pixels of `area` in `image` that neither the field nor the aliens explain.
	std::vector<std::pair<int, int>> stray_pixels(const rgb_image &image, const window_area &area,
		const rgb_image &picture, const alien_sprite &sprite, const std::vector<alien_sighting> &sightings)
	{
		std::vector<std::pair<int, int>> strays;
		for (int y = area.y; y < area.y + area.height; ++y)
			for (int x = area.x; x < area.x + area.width; ++x)
				if (!explained(image.at(x, y), x, y, picture, sprite, sightings))
					strays.emplace_back(x, y);
		return strays;
	}

	// The ball is all that the field and the aliens leave unexplained: its box, if the strays
	// fit one ball.
	std::optional<pixel_box> ball_box(const std::vector<std::pair<int, int>> &strays)
	{
		if (strays.empty())
			return std::nullopt;
		pixel_box box{strays[0].first, strays[0].second, strays[0].first, strays[0].second};
		for (const auto &[x, y] : strays)
			box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
		// Drawn at a fractional place, the ball may blur into a seventeenth column or row.
		if (box.right - box.left + 1 > ball_size + 1 || box.bottom - box.top + 1 > ball_size + 1)
			return std::nullopt;
		return box;
	}

	std::string describe_sighting(const alien_sighting &s)
	{
		std::ostringstream out;
		out << "frame " << s.frame << " " << describe(s.colouring) << " sunk " << s.sink << " share " << s.share;
		return out.str();
	}

	// What keeps the sightings out of step, if anything: they share one frame and one sinking
	// per row, and the rows are at most a pixel apart (each alien sums its own sinking, and the
	// two rows' sums round apart for a pass or two around each pixel step).
	std::optional<std::string> out_of_step(const std::vector<alien_sighting> &sightings)
	{
		const int frame = sightings[0].frame;
		std::optional<int> row_sinks[2];
		for (int i = 0; i < alien_facts::count; ++i)
		{
			const alien_sighting &s = sightings[static_cast<size_t>(i)];
			std::optional<int> &row_sink = row_sinks[i / alien_facts::per_row];
			if (!row_sink)
				row_sink = s.sink;
			if (s.frame != frame || s.sink != *row_sink)
				return "alien " + std::to_string(i) + " shows " + describe_sighting(s) +
					", where the others show frame " + std::to_string(frame) + " and its row is sunk " +
					std::to_string(*row_sink);
		}
		if (std::abs(*row_sinks[0] - *row_sinks[1]) > 1)
			return "the rows are sunk " + std::to_string(*row_sinks[0]) + " and " + std::to_string(*row_sinks[1]);
		return std::nullopt;
	}

	class aliens_test : public running_game_test
	{
	protected:
		void SetUp() override
		{
			auto frames = alien_sprite::load();
			ASSERT_TRUE(frames) << "cannot read the alien frame pictures in " << game_paths::media_dir;
			sprite = std::move(frames);
			picture = load_background_picture();
			ASSERT_TRUE(picture) << "cannot read the background picture";
			started = clock_type::now();
			start_game();
		}

		std::optional<alien_sprite> sprite;
		std::optional<rgb_image> picture;
		clock_type::time_point started;
	};
}

TEST_F(aliens_test, twelve_aliens_stand_on_the_grid_over_the_bare_field)
{
	auto frame = grab_window(session->x(), window->drawing);
	ASSERT_TRUE(frame) << session->report();
	const int most_sink = most_sink_after(seconds_between(started, clock_type::now()));

	std::vector<alien_sighting> sightings;
	for (int i = 0; i < alien_facts::count; ++i)
	{
		const alien_place place = alien_start_place(i);
		sightings.push_back(sprite->find(*frame, place.left, place.top, 0, most_sink));
		EXPECT_GE(sightings.back().share, least_share)
			<< "alien " << i << " is not at (" << place.left << ", " << place.top << ") or up to " << most_sink
			<< " pixels below; best: " << describe_sighting(sightings.back());
	}
	// Drawn in one pass from one kind of sprite, they sink and animate as one.
	const auto disagreement = out_of_step(sightings);
	EXPECT_FALSE(disagreement) << *disagreement;

	// Around and between them, and through their transparent parts, the field shows; only the
	// ball may cover some of it.
	const window_area rows_around = {0, alien_facts::upper_row_top - ball_size, game_window_facts::width,
		alien_facts::lower_row_top + alien_facts::size + most_sink + ball_size - (alien_facts::upper_row_top - ball_size)};
	const auto strays = stray_pixels(*frame, rows_around, *picture, *sprite, sightings);
	EXPECT_LE(strays.size(), static_cast<size_t>(ball_size * ball_size))
		<< "pixels that are neither field nor alien, first at (" << (strays.empty() ? 0 : strays[0].first) << ", "
		<< (strays.empty() ? 0 : strays[0].second) << ")";
	EXPECT_TRUE(strays.empty() || ball_box(strays)) << "the pixels that are neither field nor alien are not one ball";

	if (HasFailure())
		ADD_FAILURE() << "the frame: " << save_debug_png(*frame, "aliens_grid_frame");
}


namespace
{
	// The game on the test clock, with the alien pictures and a serve of 100 px/s each way: the
	// ball meets the top of alien 3 about a third of a second in, glances up, and meets no alien
	// again for more than half a second.
	class driven_aliens_test : public driven_game_test
	{
	protected:
		static constexpr int serve_vx = 100, serve_vy = 100;

		void start_with_aliens()
		{
			auto frames = alien_sprite::load();
			ASSERT_TRUE(frames) << "cannot read the alien frame pictures in " << game_paths::media_dir;
			sprite = std::move(frames);
			start_game(serve_vx, serve_vy);
		}

		// Each alien as the held pass drew it, searched up to `slack` rows around `sink`.
		std::vector<alien_sighting> sight_aliens(const rgb_image &frame, int sink, int slack) const
		{
			std::vector<alien_sighting> sightings;
			for (int i = 0; i < alien_facts::count; ++i)
			{
				const alien_place place = alien_start_place(i);
				sightings.push_back(sprite->find(frame, place.left, place.top, std::max(0, sink - slack), sink + slack));
			}
			return sightings;
		}

		// The pass that first shows an alien red, running passes of `approach_ms` from the serve:
		// short steps, so the ball meets the alien within a pixel or two of its path.
		struct first_tint
		{
			int pass = 0;
			int alien = 0;
			unsigned int elapsed_ms = 0;
		};
		std::optional<first_tint> run_to_first_tint(std::string &history);

		static constexpr unsigned int approach_ms = 10;
		static constexpr int sink_slack = 1;

		std::optional<alien_sprite> sprite;
	};

	// One alien's look in every pass, for failure messages: . plain, T tinted, ? not made out.
	char look_of(const alien_sighting &s)
	{
		return s.share < least_share ? '?' : s.colouring == alien_colouring::tinted ? 'T' : '.';
	}
	std::string looks(const std::vector<alien_sighting> &sightings)
	{
		std::string text;
		for (const alien_sighting &s : sightings)
			text += look_of(s);
		return text;
	}
}

std::optional<driven_aliens_test::first_tint> driven_aliens_test::run_to_first_tint(std::string &history)
{
	const int most_approach_passes = 100;  // a second: the ball reaches the upper row in a third
	unsigned int elapsed_ms = 0;
	for (int pass = 1; pass <= most_approach_passes; ++pass)
	{
		if (!drive->run_passes(1, approach_ms))
			return std::nullopt;
		elapsed_ms += approach_ms;
		auto frame = drive->grab_frame();
		if (!frame)
		{
			ADD_FAILURE() << "no frame in pass " << pass << "\n" << drive->session().report();
			return std::nullopt;
		}
		const auto sightings = sight_aliens(*frame, alien_sink_after_ms(static_cast<int>(elapsed_ms)), sink_slack);
		history += std::to_string(pass) + " " + looks(sightings) + "\n";
		std::optional<int> hit_alien;
		for (int i = 0; i < alien_facts::count; ++i)
			if (look_of(sightings[static_cast<size_t>(i)]) == 'T')
			{
				EXPECT_FALSE(hit_alien) << "two aliens turned red in one pass\n" << history;
				hit_alien = i;
			}
		if (!hit_alien)
			continue;
		// The tint marks the alien the ball has just touched.
		const auto ball = find_ball(*frame);
		EXPECT_TRUE(ball) << "no ball in the pass of the hit: " << save_debug_png(*frame, "tint_onset");
		if (ball)
		{
			const pixel_box ball_seen{ball->x, ball->y, ball->x + ball_size - 1, ball->y + ball_size - 1};
			EXPECT_LE(ball_seen.gap_to(alien_box(*hit_alien, sightings[static_cast<size_t>(*hit_alien)].sink)),
				touch_distance) << "alien " << *hit_alien << " turned red with the ball at " << describe(ball);
		}
		return first_tint{pass, *hit_alien, elapsed_ms};
	}
	return std::nullopt;
}

TEST_F(driven_aliens_test, sink_two_pixels_a_second_drawn_at_the_row_below_and_animate_a_frame_each_150_ms)
{
	start_with_aliens();
	ASSERT_FALSE(HasFatalFailure());
	// A step that never lands the summed time on a whole pixel, half a pixel or frame change, so
	// each pass's row and frame are clear of rounding: 37 ms is 0.074 pixels.
	const int step_ms = 37, passes = 70;
	const int slack = 2;

	for (int pass = 1; pass <= passes; ++pass)
	{
		ASSERT_TRUE(drive->run_passes(1, step_ms));
		const int elapsed_ms = step_ms * pass;
		// Drawn at the row of its top edge rounded down.
		const int sink = alien_sink_after_ms(elapsed_ms);
		const int frame_shown = alien_frame_after_ms(elapsed_ms);
		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		const std::vector<alien_sighting> sightings = sight_aliens(*frame, sink, slack);
		int made_out = 0;
		for (int i = 0; i < alien_facts::count; ++i)
		{
			const alien_sighting &s = sightings[static_cast<size_t>(i)];
			if (s.share < least_share)
				continue;
			++made_out;
			EXPECT_EQ(s.sink, sink) << "alien " << i << " in pass " << pass << ", " << elapsed_ms << " ms in: "
									<< describe_sighting(s);
			EXPECT_EQ(s.frame, frame_shown) << "alien " << i << " in pass " << pass << ", " << elapsed_ms
											<< " ms in: " << describe_sighting(s);
		}
		// The ball covers one alien at most.
		EXPECT_GE(made_out, alien_facts::count - 1) << "pass " << pass << ": " << looks(sightings);
		if (HasFailure())
		{
			ADD_FAILURE() << "the frame of pass " << pass << ": " << save_debug_png(*frame, "aliens_sink_frame");
			return;
		}
	}
}

namespace
{
	// Time steps after the pass of a hit, and the first of them in which the alien shows plain
	// again: the tint lasts until its 0.5 s of summed steps are used up, not a number of passes.
	struct tint_case
	{
		const char *name;
		std::vector<unsigned int> steps_after_hit;  // ms, one a pass
		size_t plain_from;                          // 1-based index into the steps
	};

	const tint_case tint_cases[] = {
		{"two_quarter_seconds", {250, 250}, 2},
		{"four_eighths", {125, 125, 125, 125}, 4},
		{"one_half_second", {500}, 1},
		{"a_millisecond_short_then_the_last", {499, 1}, 2},
		{"three_eighths_and_less_than_one", {125, 125, 125, 60, 125}, 5},
	};

	class tint_test : public driven_aliens_test, public ::testing::WithParamInterface<tint_case>
	{
	};
}

TEST_P(tint_test, a_hit_alien_shows_red_from_the_pass_of_the_hit_for_half_a_second_of_time_steps)
{
	const tint_case &tint = GetParam();
	start_with_aliens();
	ASSERT_FALSE(HasFatalFailure());
	std::string history;  // each pass's looks
	const auto hit = run_to_first_tint(history);
	ASSERT_TRUE(hit) << "no alien turned red\n" << history;
	const int hit_alien = hit->alien;
	unsigned int elapsed_ms = hit->elapsed_ms;

	for (size_t k = 1; k <= tint.steps_after_hit.size(); ++k)
	{
		ASSERT_TRUE(drive->run_passes(1, tint.steps_after_hit[k - 1]));
		elapsed_ms += tint.steps_after_hit[k - 1];
		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		const auto sightings = sight_aliens(*frame, alien_sink_after_ms(static_cast<int>(elapsed_ms)), sink_slack);
		history += "+" + std::to_string(k) + " " + looks(sightings) + "\n";
		const bool plain_now = k >= tint.plain_from;
		for (int i = 0; i < alien_facts::count; ++i)
		{
			const char look = look_of(sightings[static_cast<size_t>(i)]);
			const char wanted = i == hit_alien && !plain_now ? 'T' : '.';
			EXPECT_TRUE(look == wanted || look == '?')
				<< "alien " << i << " in pass " << k << " after the hit shows " << look << ", not " << wanted << "\n"
				<< history;
		}
		EXPECT_NE(look_of(sightings[static_cast<size_t>(hit_alien)]), '?')
			<< "the hit alien not made out in pass " << k << " after the hit\n" << history;
	}
}

INSTANTIATE_TEST_SUITE_P(steps, tint_test, ::testing::ValuesIn(tint_cases),
	[](const ::testing::TestParamInfo<tint_case> &info) { return std::string(info.param.name); });

TEST_F(driven_aliens_test, an_alien_is_tested_for_the_ball_where_it_has_sunk_to_in_the_same_pass)
{
	// Where the ball first touches an alien on short steps...
	start_with_aliens();
	ASSERT_FALSE(HasFatalFailure());
	std::string history;
	const auto hit = run_to_first_tint(history);
	ASSERT_TRUE(hit) << "no alien turned red\n" << history;
	end_game();

	// ...the same run with a long step in the pass of that touch sinks the alien 10 pixels away
	// from the ball before it is tested, so it is not hit.
	const unsigned int long_step_ms = 5000;
	start_with_aliens();
	ASSERT_FALSE(HasFatalFailure());
	// The long step's flight loses the ball: its serve takes two draws more.
	drive->script_draws({0, 0});
	if (hit->pass > 1)
	{
		ASSERT_TRUE(drive->run_passes(hit->pass - 1, approach_ms));
	}
	ASSERT_TRUE(drive->run_passes(1, long_step_ms));
	auto frame = drive->grab_frame();
	ASSERT_TRUE(frame) << drive->session().report();
	const unsigned int elapsed_ms = hit->elapsed_ms - approach_ms + long_step_ms;
	const int sink = alien_sink_after_ms(static_cast<int>(elapsed_ms));
	const auto sightings = sight_aliens(*frame, sink, sink_slack);
	const alien_sighting &alien = sightings[static_cast<size_t>(hit->alien)];
	EXPECT_EQ(looks(sightings), std::string(alien_facts::count, '.'))
		<< "alien " << hit->alien << " was hit in pass " << hit->pass << " on short steps\n" << history;
	EXPECT_EQ(alien.sink, sink) << describe_sighting(alien);
	if (HasFailure())
		ADD_FAILURE() << "the frame of the long pass: " << save_debug_png(*frame, "alien_sunk_away");
}
