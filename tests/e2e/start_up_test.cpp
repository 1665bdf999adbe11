// Start-up as the first passes and the box show it: the first pass's time step runs from the
// clock reading taken before the outlines and the aliens are loaded, the serve takes the run's
// first two draws horizontal first, and the sounds load in their order.

#include "driven_game_test.h"
#include "alien_sprite.h"
#include "data_file.h"
#include "error_box.h"
#include "game_data_files.h"
#include "game_media.h"
#include "playfield.h"

#include <ostream>
#include <string>
#include <vector>

namespace
{
	using playfield_facts::ball_start_x;
	using playfield_facts::ball_start_y;
	// Drawn exactly as loaded, an alien shows nearly all its opaque pixels; the ball is kept off them.
	const double least_alien_share = 0.95;
	const int most_sink_looked_for = 10;

	// Time the test lets pass while start-up loads the outlines and the aliens and places the
	// pointer (the game is held in the serve, which comes after the first reading), then the
	// first pass's own step. Every position comes out a whole pixel, with the ball between aliens.
	struct start_up_case
	{
		const char *name;
		unsigned int loading_ms, step_ms;
		int vx, vy;
	};

	const start_up_case start_up_cases[] = {
		{"long_load", 1000, 500, 100, 100},     // 1.5 s: the ball at (470, 150), the aliens 3 px down
		{"short_load", 250, 250, 120, 100},     // 0.5 s: the ball at (380, 50), the aliens 1 px down
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const start_up_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class first_time_step_test : public driven_game_test, public ::testing::WithParamInterface<start_up_case>
	{
	};
}

TEST_P(first_time_step_test, the_first_pass_covers_the_loading_after_the_first_clock_reading)
{
	const start_up_case &start = GetParam();
	const auto sprite = alien_sprite::load();
	ASSERT_TRUE(sprite) << "the alien's frame pictures are missing from the media";
	start_game(start.vx, start.vy);
	ASSERT_FALSE(HasFatalFailure());

	drive->set_clock(start_clock + start.loading_ms);
	// A first reading taken after the serve would read the clock the first pass reads, and that
	// pass would wait for it to move on.
	ASSERT_TRUE(drive->run_passes(1, start.step_ms)) << "no first pass: the first clock reading came after the serve";
	EXPECT_EQ(drive->pass_readings(), std::vector<unsigned int>{start_clock + start.loading_ms + start.step_ms});
	auto frame = drive->grab_frame();
	ASSERT_TRUE(frame) << drive->session().report();

	const unsigned int first_step_ms = start.loading_ms + start.step_ms;
	ASSERT_NO_FATAL_FAILURE(expect_ball_at(*frame,
		{ball_start_x + static_cast<int>(start.vx * first_step_ms / 1000),
			ball_start_y + static_cast<int>(start.vy * first_step_ms / 1000)},
		"after the first pass"));

	const int want_sink = alien_sink_after_ms(static_cast<int>(first_step_ms));
	for (int index = 0; index < alien_facts::count; ++index)
	{
		const alien_place place = alien_start_place(index);
		const alien_sighting seen = sprite->find(*frame, place.left, place.top, 0, most_sink_looked_for);
		ASSERT_GE(seen.share, least_alien_share)
			<< "alien " << index << " not in sight: " << save_debug_png(*frame, "first_time_step");
		EXPECT_EQ(seen.sink, want_sink) << "alien " << index;
	}
}

INSTANTIATE_TEST_SUITE_P(loads, first_time_step_test, ::testing::ValuesIn(start_up_cases),
	[](const ::testing::TestParamInfo<start_up_case> &info) { return std::string(info.param.name); });

namespace
{
	// Two different speeds each way round: the first draw must go to the horizontal one. At a
	// first step of 0.1 s every position is a whole pixel.
	struct serve_case
	{
		const char *name;
		int first_speed, second_speed;
	};

	const serve_case serve_cases[] = {
		{"slow_then_fast", 110, 240},
		{"fast_then_slow", 240, 110},
	};
	const unsigned int serve_step_ms = 100;

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const serve_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class serve_order_test : public driven_game_test, public ::testing::WithParamInterface<serve_case>
	{
	};
}

TEST_P(serve_order_test, the_first_draw_of_the_run_is_the_horizontal_speed)
{
	const serve_case &serve = GetParam();
	start_game(serve.first_speed, serve.second_speed);
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_EQ(drive->held()->draws, 2u) << "the serve's draws are not the run's first two: " << describe(*drive->held());

	ASSERT_TRUE(drive->run_passes(1, serve_step_ms));
	auto frame = drive->grab_frame();
	ASSERT_TRUE(frame) << drive->session().report();
	expect_ball_at(*frame,
		{ball_start_x + static_cast<int>(serve.first_speed * serve_step_ms / 1000),
			ball_start_y + static_cast<int>(serve.second_speed * serve_step_ms / 1000)},
		"after the first pass");
}

INSTANTIATE_TEST_SUITE_P(serves, serve_order_test, ::testing::ValuesIn(serve_cases),
	[](const ::testing::TestParamInfo<serve_case> &info) { return std::string(info.param.name); });

namespace
{
	// Start-up stops at the first sound it cannot load: of two missing, the one loaded first is
	// reported. Every pair of the three, so any other loading order reports a wrong one.
	struct missing_sounds_case
	{
		const char *name;
		const char *missing[2];
		const char *reported;
	};

	const missing_sounds_case missing_sounds_cases[] = {
		{"bump_and_lose", {"Game/bumpsound", "Game/losesound"}, "Game/bumpsound"},
		{"bump_and_tink", {"Game/bumpsound", "Game/tinksound"}, "Game/bumpsound"},
		{"lose_and_tink", {"Game/losesound", "Game/tinksound"}, "Game/losesound"},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const missing_sounds_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class sound_loading_order_test : public ::testing::TestWithParam<missing_sounds_case>
	{
	};
}

TEST_P(sound_loading_order_test, of_two_missing_sounds_the_one_loaded_first_is_reported)
{
	const missing_sounds_case &sounds = GetParam();
	temp_dir scratch;
	box_probe probe;
	game_session session([&](game_options &options) {
		use_description(scratch, options,
			remove_resource(remove_resource(media_resources(), sounds.missing[0]), sounds.missing[1]));
		probe.attach(options);
	});
	expect_box_then_clean_exit(session, probe, std::string("Resource '") + sounds.reported + "' not found");
}

INSTANTIATE_TEST_SUITE_P(pairs, sound_loading_order_test, ::testing::ValuesIn(missing_sounds_cases),
	[](const ::testing::TestParamInfo<missing_sounds_case> &info) { return std::string(info.param.name); });
