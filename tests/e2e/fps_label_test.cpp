// The frame-rate label "FPS: n" at the top right: where it stands, and that it shows 0 until the
// counter has seen a full second and then the count of passes. On the test clock both are exact.

#include <gtest/gtest.h>

#include "driven_game_test.h"
#include "field_background.h"
#include "playfield.h"
#include "window_area.h"

#include <algorithm>

namespace
{
	// The pen stands at (550, 0); the character cell is 21 rows from the top of the window down.
	// In the bold face the game asks for (setup installs it), "F" inks from two columns right of
	// the pen, the capitals from row 4 to the baseline at row 16, and "FPS: 0" is 60 columns wide.
	const int label_left = 550;
	const int ink_left = label_left + 2;
	const int ink_top = 4, ink_bottom = 16;
	const int first_label_width = 60;

	// The label's rows, and room below for a ball touching them.
	const window_area top_rows = {0, 0, game_window_facts::width, 40};
	using playfield_facts::ball_size;

	// The ball's amber body. Text needs so much coverage to reach this red that its blue stays
	// far higher.
	bool ball_amber(const rgb &p)
	{
		return p.r >= 200 && p.b <= 110;
	}

	// The label as one pass drew it: its bright pixels in the top rows.
	struct label_reading
	{
		int pass = 0;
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
			return same_columns_shifted(other, from, to, 0);
		}
		// Whether columns [from, to) ink as the other's columns `shift` further left.
		bool same_columns_shifted(const label_reading &other, int from, int to, int shift) const
		{
			for (int y = 0; y < top_rows.height; ++y)
				for (int x = from; x < to; ++x)
					if (inked(x, y) != other.inked(x - shift, y))
						return false;
			return true;
		}
		// Enclosed counters (the ring of a 0) in columns [from, right]: unlit areas that no path
		// of unlit pixels joins to the edge of the box around them.
		int holes_from(int from) const
		{
			const int box_left = from - 1, box_top = top - 1, width = right + 2 - box_left, height = bottom + 2 - box_top;
			std::vector<int> region(static_cast<size_t>(width * height), -1);
			auto lit = [&](int x, int y) {
				const int wx = box_left + x, wy = box_top + y;
				return wx >= from && wx <= right && wy >= top && wy <= bottom && inked(wx, wy);
			};
			int regions = 0;
			for (int y0 = 0; y0 < height; ++y0)
				for (int x0 = 0; x0 < width; ++x0)
				{
					if (lit(x0, y0) || region[static_cast<size_t>(y0 * width + x0)] >= 0)
						continue;
					std::vector<std::pair<int, int>> todo{{x0, y0}};
					region[static_cast<size_t>(y0 * width + x0)] = regions;
					while (!todo.empty())
					{
						const auto [x, y] = todo.back();
						todo.pop_back();
						const std::pair<int, int> next[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
						for (const auto &[nx, ny] : next)
							if (nx >= 0 && ny >= 0 && nx < width && ny < height && !lit(nx, ny) &&
								region[static_cast<size_t>(ny * width + nx)] < 0)
							{
								region[static_cast<size_t>(ny * width + nx)] = regions;
								todo.emplace_back(nx, ny);
							}
					}
					++regions;
				}
			// The first region holds the box's corner, outside every letter.
			return regions - 1;
		}
		// The columns groups of ink (letters, or letters that touch) from column `from` on.
		int ink_groups_from(int from) const
		{
			int groups = 0;
			for (int x = from; x <= right; ++x)
				if (column_inked(x) && (x == from || !column_inked(x - 1)))
					++groups;
			return groups;
		}
	};

	// The bright pixels of the top rows of `frame`, the ball's masked out; nothing if the ball
	// is so close to the label that it may hide part of it. The rows start at the window's
	// corner, so the reading's places are the frame's.
	std::optional<label_reading> read_label(const rgb_image &frame, int pass)
	{
		int amber_left = top_rows.width, amber_right = -1, amber_top = top_rows.height, amber_bottom = -1;
		for (int y = 0; y < top_rows.height; ++y)
			for (int x = 0; x < top_rows.width; ++x)
				if (ball_amber(frame.at(x, y)))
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
		if (ball_seen && ball_right >= ink_left - 1)
			return std::nullopt;

		label_reading reading;
		reading.pass = pass;
		reading.ink.assign(static_cast<size_t>(top_rows.width * top_rows.height), false);
		reading.left = top_rows.width;
		reading.top = top_rows.height;
		for (int y = 0; y < top_rows.height; ++y)
			for (int x = 0; x < top_rows.width; ++x)
			{
				const bool under_ball = ball_seen && x >= ball_left && x <= ball_right && y >= ball_top && y <= ball_bottom;
				if (under_ball || !brighter_than_field(frame.at(x, y)))
					continue;
				reading.ink[static_cast<size_t>(y * top_rows.width + x)] = true;
				reading.left = std::min(reading.left, x);
				reading.right = std::max(reading.right, x);
				reading.top = std::min(reading.top, y);
				reading.bottom = std::max(reading.bottom, y);
			}
		return reading;
	}

	// The label in the frame of the held pass; nothing if the ball may hide part of it.
	std::optional<label_reading> read_held_label(game_drive &drive)
	{
		auto frame = drive.grab_frame();
		if (!frame)
		{
			ADD_FAILURE() << "no frame\n" << drive.session().report();
			return std::nullopt;
		}
		const int pass = static_cast<int>(drive.held()->passes);
		auto reading = read_label(*frame, pass);
		EXPECT_TRUE(reading) << "the ball stands by the label in pass " << pass;
		return reading;
	}

	std::string describe(const label_reading &reading)
	{
		if (reading.empty())
			return "no label in pass " + std::to_string(reading.pass);
		return "in pass " + std::to_string(reading.pass) + " the label's ink spans x " + std::to_string(reading.left) +
			".." + std::to_string(reading.right) + ", y " + std::to_string(reading.top) + ".." +
			std::to_string(reading.bottom);
	}

	// The serve keeps the ball well left of the label for the first seconds: it glances off
	// alien 3 and the top edge before it comes right.
	const int serve_vx = 100, serve_vy = 100;

	// A step that closes the counter's first second at a known pass. The counter is made during
	// start-up, when the clock reads the start; it closes its second at the keep-alive step that
	// finds 1000 ms gone. That step runs as the held pass is let go, so it reads the clock of the
	// pass after: with 95 ms steps the one after pass 10 reads 1045 ms, having counted ten steps.
	const unsigned int step_ms = 95;
	const int last_pass_of_the_first_second = 10;

	class fps_label_test : public driven_game_test
	{
	protected:
		void SetUp() override { start_game(serve_vx, serve_vy); }

		// Runs `passes` passes of the step and reads the label that the last of them drew;
		// nothing, with a failure, when it cannot be read.
		std::optional<label_reading> run_and_read(long passes)
		{
			if (!drive->run_passes(passes, step_ms))
				return std::nullopt;
			auto reading = read_held_label(*drive);
			if (reading && reading->empty())
			{
				ADD_FAILURE() << describe(*reading);
				return std::nullopt;
			}
			return reading;
		}
	};
}

TEST_F(fps_label_test, first_pass_draws_fps_0_with_its_pen_at_550_0_and_it_stays_through_the_first_second)
{
	ASSERT_FALSE(HasFatalFailure());
	const auto first = run_and_read(1);
	ASSERT_TRUE(first);
	// Nothing bright stands left of the label in its rows, or below them.
	EXPECT_EQ(first->left, ink_left) << describe(*first);
	EXPECT_EQ(first->top, ink_top) << describe(*first);
	EXPECT_EQ(first->bottom, ink_bottom) << describe(*first);
	EXPECT_EQ(first->width(), first_label_width) << "not \"FPS: 0\": " << describe(*first);
	// The one digit is a ring.
	const int digits_left = first->last_letter_left();
	EXPECT_EQ(first->ink_groups_from(digits_left), 1) << "not \"FPS: 0\": " << describe(*first);
	EXPECT_EQ(first->holes_from(digits_left), 1) << "not \"FPS: 0\": " << describe(*first);

	for (int pass = 2; pass <= last_pass_of_the_first_second; ++pass)
	{
		const auto reading = run_and_read(1);
		ASSERT_TRUE(reading);
		EXPECT_TRUE(reading->same_columns(*first, 0, top_rows.width))
			<< "the label changed within the first second: " << describe(*reading);
	}
}

TEST_F(fps_label_test, shows_the_passes_of_the_first_second_from_the_pass_after_it_closed)
{
	ASSERT_FALSE(HasFatalFailure());
	const auto first = run_and_read(1);
	ASSERT_TRUE(first);
	const auto later = run_and_read(last_pass_of_the_first_second);
	ASSERT_TRUE(later);

	// "FPS: 10": "FPS: " stays as it was, then two digits, the last of them the 0 of the first
	// reading, moved right by the width of the 1.
	const int prefix_end = first->last_letter_left();
	EXPECT_TRUE(later->same_columns(*first, 0, prefix_end))
		<< "\"FPS: \" changed: " << describe(*first) << ", then " << describe(*later);
	EXPECT_EQ(later->ink_groups_from(prefix_end), 2) << "not two digits: " << describe(*later);
	EXPECT_EQ(later->holes_from(prefix_end), 1) << "not a 1 and a 0: " << describe(*later);
	const int shift = later->right - first->right;
	EXPECT_TRUE(later->same_columns_shifted(*first, later->last_letter_left(), later->right + 1, shift))
		<< "the last digit is not 0: " << describe(*first) << ", then " << describe(*later);
}
