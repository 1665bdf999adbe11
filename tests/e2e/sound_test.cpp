// The game's sounds as the player hears them, recorded from a private sound server while the
// test plays: the tink of the walls and the top, the lose of a ball that falls out past a paddle
// kept out of its way, and the bump of a paddle put under the ball.

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "game_sounds.h"
#include "playfield.h"
#include "sound_server.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace
{
	using namespace playfield_facts;

	// The first ball falls out within about three seconds; the rest is for a loaded machine.
	const auto play_timeout = std::chrono::seconds(20);
	const auto listen_interval = std::chrono::milliseconds(250);
	// How long a moved paddle may take to show before the next move is judged from the frames.
	const auto move_settle_timeout = std::chrono::milliseconds(300);
	// A ball above this row is too far from the paddle's row to reach it before a paddle sent to
	// the far edge gets there; below it the paddle is left where it is.
	const int dodge_decision_row = 300;
	const int field_middle = game_window_facts::width / 2;

	using paddle_aim = std::function<int(const sprite_match &ball, int paddle_left)>;

	// Out of the ball's way: to the edge far from it, decided while the ball is still high.
	int dodge(const sprite_match &ball, int paddle_left)
	{
		if (ball.y >= dodge_decision_row)
			return paddle_left;
		return ball.x + ball_size / 2 < field_middle ? paddle_rightmost : paddle_leftmost;
	}

	// Centred under the ball.
	int follow(const sprite_match &ball, int)
	{
		return std::clamp(ball.x + ball_size / 2 - paddle_width / 2, paddle_leftmost, paddle_rightmost);
	}

	struct sounds_heard
	{
		std::vector<double> bumps, tinks, loses;  // start times in the recording, seconds
	};

	sounds_heard listen(const std::vector<int16_t> &samples)
	{
		auto windows = analyse_pitches(samples, game_sounds::bands());
		return {sound_start_times(windows, game_sounds::bump, game_sounds::min_share),
			sound_start_times(windows, game_sounds::tink, game_sounds::min_share),
			sound_start_times(windows, game_sounds::lose, game_sounds::min_share)};
	}

	std::string describe(const sounds_heard &heard)
	{
		auto times = [](const std::vector<double> &starts) {
			std::string text;
			for (double t : starts)
				text += " " + std::to_string(t).substr(0, 5);
			return text.empty() ? std::string(" none") : text;
		};
		return "bumps at" + times(heard.bumps) + "; tinks at" + times(heard.tinks) + "; loses at" + times(heard.loses);
	}

	class sound_test : public ::testing::Test
	{
	protected:
		sound_server server;
		sound_recorder recorder{server};
		game_session session{[this](game_options &options) { options.pulse_server = server.pulse_server(); }};

		// Plays with the mouse, the paddle sent where `aim` says, until `enough` holds for what
		// the recording holds (then true) or time runs out (false). `heard` is what it holds.
		bool play_until(Window drawing, const paddle_aim &aim, const std::function<bool(const sounds_heard &)> &enough,
			sounds_heard &heard)
		{
			auto deadline = std::chrono::steady_clock::now() + play_timeout;
			auto next_listen = std::chrono::steady_clock::now();
			std::optional<int> moved_from;
			auto moved_at = std::chrono::steady_clock::now();
			while (std::chrono::steady_clock::now() < deadline)
			{
				if (std::chrono::steady_clock::now() >= next_listen)
				{
					heard = listen(recorder.samples());
					if (enough(heard))
						return true;
					next_listen = std::chrono::steady_clock::now() + listen_interval;
				}
				auto frame = grab_window(session.x(), drawing);
				if (!frame)
					continue;
				auto ball = find_ball(*frame);
				auto paddle = find_paddle_left(*frame);
				if (!ball || !paddle)
					continue;
				// Judge the next move only from a frame that shows the last one done.
				if (moved_from && *paddle == *moved_from &&
					std::chrono::steady_clock::now() - moved_at < move_settle_timeout)
					continue;
				auto pointer = session.input().pointer_in(drawing);
				if (!pointer || pointer->x != pointer_centre_x || pointer->y != pointer_centre_y)
					continue;
				int target = aim(*ball, *paddle);
				if (target == *paddle)
					continue;
				move_pointer_from_centre(session.input(), drawing,
					std::clamp(target - *paddle, -longest_motion_left, longest_motion_right));
				moved_from = *paddle;
				moved_at = std::chrono::steady_clock::now();
			}
			heard = listen(recorder.samples());
			return enough(heard);
		}
	};
}

TEST_F(sound_test, walls_tink_and_a_ball_past_the_paddle_is_lost_without_a_bump)
{
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	sounds_heard heard;
	bool both = play_until(window->drawing, dodge,
		[](const sounds_heard &h) { return !h.tinks.empty() && !h.loses.empty(); }, heard);
	EXPECT_TRUE(both) << describe(heard) << "\n" << session.report() << server.log();
	EXPECT_TRUE(heard.bumps.empty()) << "the paddle was never under the ball: " << describe(heard);
}

TEST_F(sound_test, paddle_under_the_ball_bumps)
{
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	sounds_heard heard;
	EXPECT_TRUE(play_until(window->drawing, follow, [](const sounds_heard &h) { return !h.bumps.empty(); }, heard))
		<< describe(heard) << "\n" << session.report() << server.log();
}
