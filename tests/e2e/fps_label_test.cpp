// The frame-rate label "FPS: n" at the top right: where it stands, and that it shows 0 until the
// counter has seen a full second and then the count of passes.

#include <gtest/gtest.h>

#include "game_session.h"
#include "running_game_test.h"
#include "playfield.h"
#include "window_area.h"

#include <X11/keysym.h>

#include <algorithm>

namespace
{
	using clock_type = std::chrono::steady_clock;

	// The pen; the character cell is 21 rows from the top of the window down.
	const int label_left = 550;
	// The first letter's own side bearing puts its ink a pixel or two right of the pen.
	const int least_ink_left = label_left - 2, most_ink_left = label_left + 3;
	// The capitals stand on the baseline a few rows above the cell's bottom (room for the
	// descent), their tops a few rows below its top (room for accents); nothing descends.
	const int least_ink_top = 1, most_ink_top = 6;
	const int least_ink_bottom = 12, most_ink_bottom = 18;
	// "FPS: 0" in the bold 21-pixel face.
	const int least_first_width = 52, most_first_width = 72;

	// The label's rows, and room below for a ball touching them.
	const window_area top_rows = {0, 0, game_window_facts::width, 40};
	using playfield_facts::ball_size;

	// Red and green of the bare field are at most half (the picture at half opacity over a clear
	// colour that is only blue), so only the white text and the ball's glint get this bright.
	bool text_bright(const rgb &p)
	{
		return p.r >= 200 && p.g >= 200;
	}
	// The ball's amber body. Text needs so much coverage to reach this red that its blue stays
	// far higher.
	bool ball_amber(const rgb &p)
	{
		return p.r >= 200 && p.b <= 110;
	}

	// The label as one grab shows it: its bright pixels in the top rows.
	struct label_reading
	{
		double seconds = 0;  // since the first grab
		std::vector<bool> ink;
		int left = 0, right = -1, top = 0, bottom = -1;

		bool empty() const { return right < left; }
		bool inked(int x, int y) const { return ink[static_cast<size_t>(y * top_rows.width + x)]; }
		int width() const { return right - left + 1; }

		// Where the rightmost letter begins: the first column after the last empty one.
		int last_letter_left() const
		{
			int x = right;
			while (x > left && column_inked(x - 1))
				--x;
			return x;
		}
		bool column_inked(int x) const
		{
			for (int y = 0; y < top_rows.height; ++y)
				if (inked(x, y))
					return true;
			return false;
		}
		// Whether both readings ink the same pixels in columns [from, to).
		bool same_columns(const label_reading &other, int from, int to) const
		{
			for (int y = 0; y < top_rows.height; ++y)
				for (int x = from; x < to; ++x)
					if (inked(x, y) != other.inked(x, y))
						return false;
			return true;
		}
	};

	// The bright pixels of `image` (the top rows), the ball's masked out; nothing if the ball is
	// so close to the label that it may hide part of it.
	std::optional<label_reading> read_label(const rgb_image &image, double seconds)
	{
		int amber_left = image.width(), amber_right = -1, amber_top = image.height(), amber_bottom = -1;
		for (int y = 0; y < image.height(); ++y)
			for (int x = 0; x < image.width(); ++x)
				if (ball_amber(image.at(x, y)))
				{
					amber_left = std::min(amber_left, x);
					amber_right = std::max(amber_right, x);
					amber_top = std::min(amber_top, y);
					amber_bottom = std::max(amber_bottom, y);
				}
		// Wherever in the ball its amber lies, the whole ball is within a ball's size of it.
		const bool ball_seen = amber_right >= 0;
		const int ball_left = amber_right - ball_size, ball_right = amber_left + ball_size;
		const int ball_top = amber_bottom - ball_size, ball_bottom = amber_top + ball_size;
		if (ball_seen && ball_right >= least_ink_left)
			return std::nullopt;

		label_reading reading;
		reading.seconds = seconds;
		reading.ink.assign(static_cast<size_t>(image.width() * image.height()), false);
		reading.left = image.width();
		reading.top = image.height();
		for (int y = 0; y < image.height(); ++y)
			for (int x = 0; x < image.width(); ++x)
			{
				const bool under_ball = ball_seen && x >= ball_left && x <= ball_right && y >= ball_top && y <= ball_bottom;
				if (under_ball || !text_bright(image.at(x, y)))
					continue;
				reading.ink[static_cast<size_t>(y * image.width() + x)] = true;
				reading.left = std::min(reading.left, x);
				reading.right = std::max(reading.right, x);
				reading.top = std::min(reading.top, y);
				reading.bottom = std::max(reading.bottom, y);
			}
		return reading;
	}

	// Grabs the top rows for up to `duration`, reading the label in every grab the ball leaves
	// clear, until `enough` holds for the readings so far.
	std::vector<label_reading> watch_label(game_session &session, Window drawing, std::chrono::milliseconds duration,
		const std::function<bool(const std::vector<label_reading> &)> &enough)
	{
		std::vector<label_reading> readings;
		std::optional<clock_type::time_point> first;
		const bool readable = watch_window_area(session.x(), drawing, top_rows, duration,
			[&](clock_type::time_point taken, const rgb_image &image) {
				if (!first)
					first = taken;
				if (auto reading = read_label(image, std::chrono::duration<double>(taken - *first).count()))
					readings.push_back(std::move(*reading));
				return !enough(readings);
			});
		EXPECT_TRUE(readable) << "the window could no longer be read\n" << session.report();
		return readings;
	}

	std::string describe(const label_reading &reading)
	{
		if (reading.empty())
			return "no label at " + std::to_string(reading.seconds) + " s";
		return "at " + std::to_string(reading.seconds) + " s the label's ink spans x " + std::to_string(reading.left) +
			".." + std::to_string(reading.right) + ", y " + std::to_string(reading.top) + ".." +
			std::to_string(reading.bottom);
	}

	class fps_label_test : public running_game_test
	{
	};
}

TEST_F(fps_label_test, first_reading_stands_at_the_top_right)
{
	// Well inside the first second, in which the counter reads 0.
	const auto early_time = std::chrono::milliseconds(400);
	const auto readings =
		watch_label(*session, window->drawing, early_time, [](const std::vector<label_reading> &) { return false; });
	ASSERT_FALSE(readings.empty()) << "the ball hid the label in every grab";

	for (const label_reading &reading : readings)
	{
		ASSERT_FALSE(reading.empty()) << describe(reading);
		// Nothing bright stands left of the label in its rows, or below them.
		EXPECT_GE(reading.left, least_ink_left) << describe(reading);
		EXPECT_LE(reading.left, most_ink_left) << describe(reading);
		EXPECT_GE(reading.top, least_ink_top) << describe(reading);
		EXPECT_LE(reading.top, most_ink_top) << describe(reading);
		EXPECT_GE(reading.bottom, least_ink_bottom) << describe(reading);
		EXPECT_LE(reading.bottom, most_ink_bottom) << describe(reading);
		EXPECT_GE(reading.width(), least_first_width) << "not \"FPS: 0\": " << describe(reading);
		EXPECT_LE(reading.width(), most_first_width) << "not \"FPS: 0\": " << describe(reading);
		EXPECT_TRUE(reading.same_columns(readings.front(), 0, top_rows.width))
			<< "the label changed within the first second: " << describe(reading);
	}
}

TEST_F(fps_label_test, shows_a_count_of_several_digits_after_the_first_second)
{
	// The count of the first second shows right after it; this bounds a broken counter.
	const auto watch_limit = std::chrono::seconds(4);
	// The first reading shows well after start-up has ended and a second has been counted.
	const double least_first_reading_seconds = 0.5;

	auto changed = [](const std::vector<label_reading> &readings) {
		return readings.size() >= 2 && !readings.back().same_columns(readings.front(), 0, top_rows.width);
	};
	const auto readings = watch_label(*session, window->drawing, watch_limit, changed);
	ASSERT_FALSE(readings.empty()) << "the ball hid the label in every grab";
	const label_reading &first = readings.front();
	ASSERT_FALSE(first.empty()) << describe(first);
	ASSERT_TRUE(changed(readings)) << "the label never changed from the first one: " << describe(first) << "; last "
								   << describe(readings.back());
	const label_reading &later = readings.back();
	ASSERT_FALSE(later.empty()) << describe(later);

	RecordProperty("first_reading", describe(first));
	RecordProperty("changed_reading", describe(later));
	EXPECT_GE(later.seconds - first.seconds, least_first_reading_seconds)
		<< "the first reading did not last: " << describe(first) << ", then " << describe(later);
	// "FPS: " stays as it was; the digits follow it, at least one more than before.
	const int prefix_end = first.last_letter_left();
	EXPECT_TRUE(later.same_columns(first, 0, prefix_end))
		<< "\"FPS: \" changed: " << describe(first) << ", then " << describe(later);
	const int digit_width = first.right - prefix_end + 1;
	EXPECT_GE(later.right, first.right + digit_width)
		<< "the count has no more digits than the first reading: " << describe(first) << ", then " << describe(later);
}
