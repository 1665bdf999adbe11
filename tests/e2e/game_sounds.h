#pragma once
// The game's three sounds as the pitch analysis looks for them, from the generator's own pitches.

#include "pitch_analysis.h"

#include "sound_pitches.h"

#include <vector>

namespace game_sounds
{
	enum band_index : size_t
	{
		bump = 0,
		tink = 1,
		lose = 2,
	};

	// Share of a window's level a band must hold for one of the game's sounds to count as sounding.
	const double min_share = 0.4;

	inline std::vector<pitch_band> bands()
	{
		return {
			{"bump", bump_pitch_hz, bump_pitch_hz},
			{"tink", tink_pitch_hz, tink_pitch_hz},
			{"lose", lose_pitch_end_hz, lose_pitch_start_hz},
		};
	}
}
