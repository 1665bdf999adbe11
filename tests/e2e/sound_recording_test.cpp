// The sound server, recorder and pitch analysis together, on the generator's own sound files
// played by paplay: each is recognised as itself and as nothing else.

#include <gtest/gtest.h>

#include "game_media.h"
#include "game_sounds.h"
#include "sound_server.h"

namespace
{
	struct sound_file_case
	{
		const char *resource;
		game_sounds::band_index band;
	};

	const sound_file_case sound_files[] = {
		{"Game/bumpsound", game_sounds::bump},
		{"Game/tinksound", game_sounds::tink},
		{"Game/losesound", game_sounds::lose},
	};
}

TEST(sound_recording_test, each_played_sound_file_is_recognised_in_order)
{
	sound_server server;
	sound_recorder recorder(server);
	for (const auto &sound : sound_files)
		server.play_file(media_file(sound.resource));
	auto samples = recorder.stop();
	ASSERT_FALSE(samples.empty()) << server.log();

	auto windows = analyse_pitches(samples, game_sounds::bands());
	std::vector<double> starts;
	for (const auto &sound : sound_files)
	{
		auto found = sound_start_times(windows, sound.band, game_sounds::min_share);
		ASSERT_EQ(found.size(), 1u) << sound.resource << " should sound once";
		starts.push_back(found[0]);
	}
	EXPECT_LT(starts[0], starts[1]);
	EXPECT_LT(starts[1], starts[2]);
}
