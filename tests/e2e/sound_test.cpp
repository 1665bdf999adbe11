// The game's sounds as the player hears them, recorded from a private sound server while the game
// runs pass by pass on the test clock: each pass's flight is known, so each pass's sounds are too.
// The sounds play on the mixer in real time; the game is held after each pass until the recording
// has caught up, so what it holds after a pass's release is what that pass started.

#include "driven_game_test.h"
#include "game_sounds.h"
#include "playfield.h"
#include "sound_server.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace
{
	using namespace playfield_facts;

	// A pass's recording is judged once it has run on this long after the release...
	const double least_listen_s = 0.6;
	// ...and every sound the pass owes has begun and died away: its last stretch is silent.
	const double quiet_tail_s = 0.3;
	// A loaded machine may hold the mixer back; a pass's sounds have come by then, or never.
	const double longest_listen_s = 6;
	const auto longest_listen_wait = std::chrono::seconds(30);
	const auto poll_interval = std::chrono::milliseconds(50);
	const auto pointer_wait = std::chrono::seconds(3);

	size_t samples_in(double seconds)
	{
		return static_cast<size_t>(seconds * sound_server::sample_rate);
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

	bool quiet_at_the_end(const std::vector<int16_t> &samples)
	{
		const size_t tail = samples_in(quiet_tail_s);
		if (samples.size() < tail)
			return false;
		double sum = 0;
		for (size_t i = samples.size() - tail; i < samples.size(); ++i)
			sum += (samples[i] / 32768.0) * (samples[i] / 32768.0);
		return std::sqrt(sum / static_cast<double>(tail)) < analysis_settings{}.silence_rms;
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

	struct spot
	{
		int x, y;
	};

	// One pass: its time step, a pointer motion from the centre sent while the game is held before
	// it (0 for none), where it draws the paddle and the ball, and how many of each sound it starts.
	// The keep-alive step right after the hold takes the motion, so this pass draws the paddle moved.
	struct pass_case
	{
		unsigned int step_ms;
		int motion;
		int paddle_left;
		spot ball;
		int bumps, tinks, loses;
	};

	// Every step here is a whole number of eighths of a second or a tenth, and the speeds whole, so
	// each position is a whole pixel and each bounce falls in the pass given.
	struct sound_case
	{
		const char *name;
		int vx, vy;
		std::vector<int> serve_draws;  // for the serve after a loss
		std::vector<pass_case> passes;
	};

	const sound_case sound_cases[] = {
		// Right wall, left wall, then a fall past the paddle at rest at 50: tinks and a lose, no bump.
		{"walls_tink_and_a_ball_past_the_paddle_is_lost_without_a_bump", 249, 100,
			{serve_facts::draw_for_speed(150), serve_facts::draw_for_speed(160)},
			{
				{2000, 0, paddle_start_left, {624, 200}, 0, 1, 0},  // 818 is past the wall at 624
				{2600, 0, paddle_start_left, {0, 460}, 0, 1, 0},    // -23.4 is past the wall at 0
				{1000, 0, paddle_start_left, {249, 0}, 0, 0, 1},    // 560 is past the loss line at 480
				{100, 0, paddle_start_left, {264, 16}, 0, 0, 0},    // served at 150 and 160 px/s
			}},
		// The paddle sent under the ball, which enters the band at its top row exactly: a bump; then
		// up to the right wall and the top, a tink each.
		{"paddle_under_the_ball_bumps", 100, 192, {},
			{
				{1000, 0, paddle_start_left, {420, 192}, 0, 0, 0},
				{250, longest_motion_right, paddle_start_left + longest_motion_right, {445, 240}, 0, 0, 0},
				{250, 0, paddle_start_left + longest_motion_right, {470, 288}, 0, 0, 0},
				{250, 130, 499, {495, 336}, 0, 0, 0},
				{250, 0, 499, {520, 384}, 1, 0, 0},  // the band's top row, the paddle from 499 to 563
				{1000, 0, 499, {620, 192}, 0, 0, 0},
				{125, 0, 499, {624, 168}, 0, 1, 0},  // 632.5 is past the wall
				{1000, 0, 499, {524, 0}, 0, 1, 0},   // -24 is past the top
			}},
	};

	void PrintTo(const sound_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class sound_test : public driven_game_test, public ::testing::WithParamInterface<sound_case>
	{
	protected:
		std::unique_ptr<sound_server> server;
		std::unique_ptr<sound_recorder> recorder;

		void SetUp() override
		{
			server = std::make_unique<sound_server>();
			recorder = std::make_unique<sound_recorder>(*server);
		}

		// The game stopped before the sound server it plays into.
		void TearDown() override
		{
			end_game();
			recorder.reset();
			server.reset();
		}

		// What the recording holds from sample `from` on, once it has run on long enough for the
		// sounds `wanted` and fallen quiet (or for the longest listen).
		sounds_heard listen_from(size_t from, const pass_case &wanted, std::string &why_stopped)
		{
			const auto deadline = std::chrono::steady_clock::now() + longest_listen_wait;
			for (;;)
			{
				std::vector<int16_t> samples = recorder->samples();
				std::vector<int16_t> since(samples.begin() + static_cast<long>(std::min(from, samples.size())),
					samples.end());
				if (since.size() >= samples_in(least_listen_s))
				{
					const sounds_heard heard = listen(since);
					const bool all_begun = heard.bumps.size() >= static_cast<size_t>(wanted.bumps) &&
						heard.tinks.size() >= static_cast<size_t>(wanted.tinks) &&
						heard.loses.size() >= static_cast<size_t>(wanted.loses);
					if (all_begun && quiet_at_the_end(since))
						return heard;
					if (since.size() >= samples_in(longest_listen_s))
					{
						why_stopped = "still not quiet with all its sounds begun after " + std::to_string(longest_listen_s) + " s";
						return heard;
					}
				}
				if (std::chrono::steady_clock::now() >= deadline)
				{
					why_stopped = "the recording stalled at " + std::to_string(since.size()) + " samples";
					return listen(since);
				}
				std::this_thread::sleep_for(poll_interval);
			}
		}
	};
}

TEST_P(sound_test, each_pass_starts_the_sounds_of_its_bounces_and_losses)
{
	const sound_case &sounds = GetParam();
	start_game(sounds.vx, sounds.vy, [this](game_options &options) { options.pulse_server = server->pulse_server(); });
	ASSERT_FALSE(HasFatalFailure());
	drive->session().input().focus(window->drawing);
	drive->script_draws(sounds.serve_draws);

	// Start-up starts no sound.
	std::string why_stopped;
	const sounds_heard before = listen_from(0, {}, why_stopped);
	EXPECT_TRUE(before.bumps.empty() && before.tinks.empty() && before.loses.empty())
		<< "before the first pass: " << describe(before) << " " << why_stopped;

	for (size_t k = 0; k < sounds.passes.size(); ++k)
	{
		const pass_case &pass = sounds.passes[k];
		const int number = static_cast<int>(k + 1);
		SCOPED_TRACE("pass " + std::to_string(number));
		if (pass.motion != 0)
		{
			// The game puts the pointer back in the middle after each motion it takes.
			pointer_position pointer;
			ASSERT_TRUE(wait_for_pointer_at(drive->session().input(), window->drawing, pointer_centre_x,
				pointer_centre_y, pointer_wait, pointer))
				<< "the pointer is not in the middle: (" << pointer.x << ", " << pointer.y << ")";
			move_pointer_from_centre(drive->session().input(), window->drawing, pass.motion);
		}
		const size_t released_at = recorder->samples().size();
		ASSERT_TRUE(drive->run_passes(1, pass.step_ms));

		auto frame = drive->grab_frame();
		ASSERT_TRUE(frame) << drive->session().report();
		const auto ball = find_ball(*frame);
		const auto paddle = find_paddle_left(*frame);
		ASSERT_TRUE(ball) << "no ball in the frame: " << save_debug_png(*frame, "sound_pass");
		EXPECT_EQ(ball->x, pass.ball.x) << describe(ball);
		EXPECT_EQ(ball->y, pass.ball.y) << describe(ball);
		EXPECT_EQ(paddle, std::optional<int>(pass.paddle_left));

		why_stopped.clear();
		const sounds_heard heard = listen_from(released_at, pass, why_stopped);
		EXPECT_EQ(heard.bumps.size(), static_cast<size_t>(pass.bumps)) << describe(heard) << " " << why_stopped;
		EXPECT_EQ(heard.tinks.size(), static_cast<size_t>(pass.tinks)) << describe(heard) << " " << why_stopped;
		EXPECT_EQ(heard.loses.size(), static_cast<size_t>(pass.loses)) << describe(heard) << " " << why_stopped;
		if (HasFailure())
		{
			ADD_FAILURE() << server->log() << drive->session().report();
			return;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(flights, sound_test, ::testing::ValuesIn(sound_cases),
	[](const ::testing::TestParamInfo<sound_case> &info) { return std::string(info.param.name); });
