// The twelve aliens: where they stand, how they move and animate, and the red flash of a hit,
// judged by matching their frame pictures against what the window shows.

#include <gtest/gtest.h>

#include "alien_sprite.h"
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
	// Fastest the ball goes: both components at most 249 pixels a second.
	const double ball_top_speed = 360;
	// How far apart the ball and an alien may still be drawn in the pass that finds them
	// touching: outlines inside the boxes, and a pass's flight.
	const int touch_distance = 4;

	// How far the aliens may sink during the longest watch, with plenty to spare.
	const int sink_room = 20;
	// The rows that the aliens, and a ball touching them, cover during a watch; all columns.
	const int alien_rows_top = alien_facts::upper_row_top - ball_size - touch_distance;
	const int alien_rows_bottom =
		alien_facts::lower_row_top + alien_facts::size + sink_room + ball_size + touch_distance;
	const window_area alien_rows = {0, alien_rows_top, game_window_facts::width, alien_rows_bottom - alien_rows_top};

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

	rgb_image crop(const rgb_image &image, const window_area &area)
	{
		rgb_image part(area.width, area.height);
		for (int y = 0; y < area.height; ++y)
			for (int x = 0; x < area.width; ++x)
				part.at(x, y) = image.at(area.x + x, area.y + y);
		return part;
	}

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
		for (int y = 0; y < image.height(); ++y)
			for (int x = 0; x < image.width(); ++x)
				if (!explained(image.at(x, y), area.x + x, area.y + y, picture, sprite, sightings))
					strays.emplace_back(area.x + x, area.y + y);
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

	// One grab of the alien rows: each alien's best match and where the ball was.
	struct alien_grab
	{
		double seconds = 0;  // since the first grab
		std::vector<alien_sighting> aliens;
		std::optional<pixel_box> ball;

		bool sure_of(int index) const { return aliens[static_cast<size_t>(index)].share >= least_share; }
	};

	class alien_watch
	{
	public:
		alien_watch(const alien_sprite &frames, const rgb_image &field) : sprite(frames), picture(field) {}

		// Grabs the alien rows back to back for up to `duration`, until `enough` holds for the grabs
		// so far. The search for each alien's sinking starts where it was last seen.
		bool run(game_session &session, Window drawing, clock_type::time_point game_started,
			std::chrono::milliseconds duration, const std::function<bool(const std::vector<alien_grab> &)> &enough)
		{
			std::vector<int> last_sink(alien_facts::count, -1);
			std::optional<clock_type::time_point> first;
			return watch_window_area(session.x(), drawing, alien_rows, duration,
				[&](clock_type::time_point taken, const rgb_image &image) {
					if (!first)
						first = taken;
					alien_grab grab;
					grab.seconds = seconds_between(*first, taken);
					const int most_sink = most_sink_after(seconds_between(game_started, taken));
					for (int i = 0; i < alien_facts::count; ++i)
					{
						const alien_place place = alien_start_place(i);
						const int known = last_sink[static_cast<size_t>(i)];
						const int least = known < 0 ? 0 : std::max(0, known - 1);
						const int most = known < 0 ? most_sink : known + 2;
						grab.aliens.push_back(
							sprite.find(image, place.left - alien_rows.x, place.top - alien_rows.y, least, most));
						if (grab.sure_of(i))
							last_sink[static_cast<size_t>(i)] = grab.aliens.back().sink;
					}
					grab.ball = ball_box(stray_pixels(image, alien_rows, picture, sprite, grab.aliens));
					grabs.push_back(std::move(grab));
					return !enough(grabs);
				});
		}

		const std::vector<alien_grab> &seen() const { return grabs; }

	private:
		const alien_sprite &sprite;
		const rgb_image &picture;
		std::vector<alien_grab> grabs;
	};

	// A stretch of grabs in which one alien showed tinted, with a plain grab of it on either side.
	struct tint_stretch
	{
		int alien = 0;
		size_t last_plain_before = 0, first_tinted = 0, last_tinted = 0, first_plain_after = 0;  // grab indices

		// From the middle of the grabs that bracket its start to the middle of those that bracket its end.
		double seconds(const std::vector<alien_grab> &grabs) const
		{
			const double start = (grabs[last_plain_before].seconds + grabs[first_tinted].seconds) / 2;
			const double end = (grabs[last_tinted].seconds + grabs[first_plain_after].seconds) / 2;
			return end - start;
		}
		// The widest of the two brackets: how exactly the grabs time the stretch.
		double uncertainty(const std::vector<alien_grab> &grabs) const
		{
			return std::max(grabs[first_tinted].seconds - grabs[last_plain_before].seconds,
				grabs[first_plain_after].seconds - grabs[last_tinted].seconds);
		}
	};

	// Every complete tint stretch; grabs in which an alien was not made out (the ball over it)
	// neither start nor end one.
	std::vector<tint_stretch> tint_stretches(const std::vector<alien_grab> &grabs)
	{
		std::vector<tint_stretch> stretches;
		for (int alien = 0; alien < alien_facts::count; ++alien)
		{
			std::optional<size_t> last_plain;
			std::optional<tint_stretch> open;
			for (size_t g = 0; g < grabs.size(); ++g)
			{
				if (!grabs[g].sure_of(alien))
					continue;
				const bool tinted = grabs[g].aliens[static_cast<size_t>(alien)].colouring == alien_colouring::tinted;
				if (tinted && !open && last_plain)
					open = tint_stretch{alien, *last_plain, g, g, 0};
				else if (tinted && open)
					open->last_tinted = g;
				else if (!tinted)
				{
					if (open)
					{
						open->first_plain_after = g;
						stretches.push_back(*open);
						open.reset();
					}
					last_plain = g;
				}
			}
		}
		return stretches;
	}

	std::string describe_sighting(const alien_sighting &s)
	{
		std::ostringstream out;
		out << "frame " << s.frame << " " << describe(s.colouring) << " sunk " << s.sink << " share " << s.share;
		return out.str();
	}

	struct grid_step
	{
		int frame = 0;
		int sink = 0;  // of the first row made out
	};

	// The frame and sinking that the sightings `sure` takes share: one frame for all, one sinking
	// per row, and the rows at most a pixel apart (each alien sums its own sinking, and the two
	// rows' sums round apart for a pass or two around each pixel step). Nothing if they disagree,
	// said in `disagreement`, or if no alien was made out.
	std::optional<grid_step> common_step(const std::vector<alien_sighting> &sightings,
		const std::function<bool(int)> &sure, std::string &disagreement)
	{
		std::optional<int> frame;
		std::optional<int> row_sinks[2];
		for (int i = 0; i < alien_facts::count; ++i)
		{
			if (!sure(i))
				continue;
			const alien_sighting &s = sightings[static_cast<size_t>(i)];
			std::optional<int> &row_sink = row_sinks[i / alien_facts::per_row];
			if (!frame)
				frame = s.frame;
			if (!row_sink)
				row_sink = s.sink;
			if (s.frame != *frame || s.sink != *row_sink)
			{
				disagreement = "alien " + std::to_string(i) + " shows " + describe_sighting(s) +
					", where the others show frame " + std::to_string(*frame) + " and its row is sunk " +
					std::to_string(*row_sink);
				return std::nullopt;
			}
		}
		if (row_sinks[0] && row_sinks[1] && std::abs(*row_sinks[0] - *row_sinks[1]) > 1)
		{
			disagreement = "the rows are sunk " + std::to_string(*row_sinks[0]) + " and " + std::to_string(*row_sinks[1]);
			return std::nullopt;
		}
		if (!frame)
			return std::nullopt;
		return grid_step{*frame, row_sinks[0] ? *row_sinks[0] : *row_sinks[1]};
	}

	// One line per grab: the time and each alien's state (. plain, T tinted, ? not made out).
	std::string grab_log(const std::vector<alien_grab> &grabs)
	{
		std::ostringstream out;
		for (const alien_grab &grab : grabs)
		{
			out << grab.seconds << ":";
			for (int i = 0; i < alien_facts::count; ++i)
			{
				const alien_sighting &s = grab.aliens[static_cast<size_t>(i)];
				out << ' ' << (!grab.sure_of(i) ? '?' : s.colouring == alien_colouring::tinted ? 'T' : '.') << s.frame
					<< '/' << s.sink;
			}
			if (grab.ball)
				out << " ball " << grab.ball->left << "," << grab.ball->top;
			out << "\n";
		}
		return out.str();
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
	std::string disagreement;
	EXPECT_TRUE(common_step(sightings, [](int) { return true; }, disagreement)) << disagreement;

	// Around and between them, and through their transparent parts, the field shows; only the
	// ball may cover some of it.
	const window_area rows_around = {0, alien_facts::upper_row_top - ball_size, game_window_facts::width,
		alien_facts::lower_row_top + alien_facts::size + most_sink + ball_size - (alien_facts::upper_row_top - ball_size)};
	const auto strays = stray_pixels(crop(*frame, rows_around), rows_around, *picture, *sprite, sightings);
	EXPECT_LE(strays.size(), static_cast<size_t>(ball_size * ball_size))
		<< "pixels that are neither field nor alien, first at (" << (strays.empty() ? 0 : strays[0].first) << ", "
		<< (strays.empty() ? 0 : strays[0].second) << ")";
	EXPECT_TRUE(strays.empty() || ball_box(strays)) << "the pixels that are neither field nor alien are not one ball";

	if (HasFailure())
		ADD_FAILURE() << "the frame: " << save_debug_png(*frame, "aliens_grid_frame");
}

TEST_F(aliens_test, animate_and_sink_in_step)
{
	const auto watch_time = std::chrono::milliseconds(2600);
	alien_watch watch(*sprite, *picture);
	const auto watch_through = [](const std::vector<alien_grab> &) { return false; };
	ASSERT_TRUE(watch.run(*session, window->drawing, started, watch_time, watch_through))
		<< "the window could no longer be read\n" << session->report();
	const std::vector<alien_grab> &grabs = watch.seen();
	const std::string log = grab_log(grabs);

	// The common frame and sinking of each grab; grabs in which the aliens disagree are counted.
	struct step_state
	{
		double seconds;
		int frame, sink;
	};
	std::vector<step_state> states;
	int out_of_step = 0;
	std::string first_disagreement;
	for (const alien_grab &grab : grabs)
	{
		std::string disagreement;
		auto step = common_step(grab.aliens, [&grab](int i) { return grab.sure_of(i); }, disagreement);
		if (step)
			states.push_back({grab.seconds, step->frame, step->sink});
		else if (!disagreement.empty() && out_of_step++ == 0)
			first_disagreement = "at " + std::to_string(grab.seconds) + " s " + disagreement;
	}
	EXPECT_EQ(out_of_step, 0) << "grabs in which the aliens are out of step, first " << first_disagreement << "\n" << log;
	ASSERT_GE(states.size(), 2u) << log;

	// Frame changes and one-pixel sinks, each timed at the middle of the two grabs around it.
	int frame_steps = 0, wrong_frame_steps = 0, rises = 0;
	std::optional<double> first_frame_change, last_frame_change;
	int frame_steps_at_last_change = 0;
	std::optional<std::pair<double, int>> first_sink_change, last_sink_change;
	for (size_t k = 1; k < states.size(); ++k)
	{
		const step_state &before = states[k - 1], &after = states[k];
		const double middle = (before.seconds + after.seconds) / 2;
		const int step = (after.frame - before.frame + alien_facts::frame_count) % alien_facts::frame_count;
		// Grabs closer than a frame's time apart can only see the next frame or the same one.
		if (after.seconds - before.seconds < alien_facts::frame_seconds && step > 1)
			++wrong_frame_steps;
		if (step != 0)
		{
			if (!first_frame_change)
				first_frame_change = middle;
			else
				frame_steps += step;
			last_frame_change = middle;
			frame_steps_at_last_change = frame_steps;
		}
		if (after.sink != before.sink)
		{
			if (!first_sink_change)
				first_sink_change = {middle, after.sink};
			last_sink_change = {middle, after.sink};
		}
		if (after.sink < before.sink)
			++rises;
	}
	EXPECT_EQ(wrong_frame_steps, 0) << "frames shown out of order 0, 1, 2, 3\n" << log;
	EXPECT_EQ(rises, 0) << "the aliens rose\n" << log;

	ASSERT_TRUE(first_frame_change && frame_steps_at_last_change >= 2) << "the aliens hardly animate\n" << log;
	const double frame_time = (*last_frame_change - *first_frame_change) / frame_steps_at_last_change;
	RecordProperty("seconds_per_frame", std::to_string(frame_time));
	EXPECT_NEAR(frame_time, alien_facts::frame_seconds, alien_facts::frame_seconds / 10)
		<< "seconds per animation frame\n" << log;

	ASSERT_TRUE(first_sink_change && last_sink_change->second - first_sink_change->second >= 2)
		<< "the aliens hardly sink\n" << log;
	const double sink_speed = (last_sink_change->second - first_sink_change->second) /
		(last_sink_change->first - first_sink_change->first);
	RecordProperty("pixels_sunk_per_second", std::to_string(sink_speed));
	EXPECT_NEAR(sink_speed, alien_facts::sink_speed, alien_facts::sink_speed / 10) << "pixels per second\n" << log;
}

TEST_F(aliens_test, a_hit_alien_shows_red_for_half_a_second)
{
	// The ball reaches the upper row within a second and glances from alien to alien, so a
	// few seconds hold several hits; two timed stretches are plenty.
	const auto watch_limit = std::chrono::seconds(6);
	const size_t stretches_wanted = 2;
	const double least_seconds = 0.3, most_seconds = 0.9;  // half a second, give or take grab timing
	const double least_exactness = 0.15;                   // widest bracket of a stretch that times it

	auto timed_stretches = [&](const std::vector<alien_grab> &grabs) {
		std::vector<tint_stretch> timed;
		for (const tint_stretch &stretch : tint_stretches(grabs))
			if (stretch.uncertainty(grabs) <= least_exactness)
				timed.push_back(stretch);
		return timed;
	};
	alien_watch watch(*sprite, *picture);
	ASSERT_TRUE(watch.run(*session, window->drawing, started, watch_limit,
		[&](const std::vector<alien_grab> &grabs) { return timed_stretches(grabs).size() >= stretches_wanted; }))
		<< "the window could no longer be read\n" << session->report();
	const std::vector<alien_grab> &grabs = watch.seen();
	const std::string log = grab_log(grabs);

	const std::vector<tint_stretch> stretches = timed_stretches(grabs);
	ASSERT_FALSE(stretches.empty()) << "no alien was seen to turn red and back (. plain, T tinted, ? not made out; "
									   "frame/sinking)\n"
									<< log;

	double shortest = most_seconds + 1;
	int onsets_with_ball = 0;
	for (const tint_stretch &stretch : stretches)
	{
		const double seconds = stretch.seconds(grabs);
		shortest = std::min(shortest, seconds);
		// Each hit tints for the full time; another hit during it only makes it longer.
		EXPECT_GE(seconds, least_seconds) << "alien " << stretch.alien << " from " << grabs[stretch.first_tinted].seconds
										  << " s\n" << log;

		// The tint marks the alien the ball has just touched.
		const alien_grab &onset = grabs[stretch.first_tinted];
		if (!onset.ball)
			continue;
		++onsets_with_ball;
		const double since_plain = onset.seconds - grabs[stretch.last_plain_before].seconds;
		const int reach = touch_distance + static_cast<int>(std::ceil(ball_top_speed * since_plain));
		const pixel_box alien = alien_box(stretch.alien, onset.aliens[static_cast<size_t>(stretch.alien)].sink);
		EXPECT_LE(onset.ball->gap_to(alien), reach)
			<< "alien " << stretch.alien << " turned red at " << onset.seconds << " s with the ball at ("
			<< onset.ball->left << ", " << onset.ball->top << ")\n" << log;
	}
	RecordProperty("shortest_tint_seconds", std::to_string(shortest));
	EXPECT_LE(shortest, most_seconds) << "every tint lasted longer than half a second\n" << log;
	EXPECT_GE(onsets_with_ball, 1) << "the ball was never made out as an alien turned red\n" << log;
}
