// The pitch analysis on sounds made here with known start times, so that the sound tests' verdicts
// can be trusted.

#include <gtest/gtest.h>

#include "game_sounds.h"

#include <cmath>

namespace
{
	// Samples per second for the made sounds: a start of 0.2 s becomes sample 8820, and a length
	// of 0.15 s becomes 6615 samples.
	const int rate = 44100;

	// Adds to what is already in `samples`, so tones that overlap mix together. The caller must
	// size `samples` to hold every tone that is placed.
	void add_tone(std::vector<int16_t> &samples, double start_s, double length_s, double from_hz, double to_hz)
	{
		// Each tone is at half of full scale, so the tink and its overtone, which overlap from
		// 0.61 s, sum to at most 32767 and still fit in an int16_t.
		const double amplitude = 0.5 * 32767;
		double phase = 0;
		size_t first = static_cast<size_t>(start_s * rate);
		size_t count = static_cast<size_t>(length_s * rate);
		for (size_t i = 0; i < count; ++i)
		{
			// The frequency moves linearly from from_hz towards to_hz. Halfway through, at i =
			// count/2, f is their mean; `to_hz` itself is never quite reached.
			double f = from_hz + (to_hz - from_hz) * static_cast<double>(i) / static_cast<double>(count);
			// Phase is summed step by step rather than computed as 2πft, so a sweep stays
			// continuous and does not click as f changes.
			phase += 2 * M_PI * f / rate;
			samples[first + i] = static_cast<int16_t>(samples[first + i] + amplitude * std::sin(phase));
		}
	}

	struct placed_sound
	{
		game_sounds::band_index band;
		double start_s;
	};
}

TEST(pitch_analysis_test, each_sound_is_found_at_its_start_and_only_in_its_band)
{
	// 2.5 s of silence (110250 samples); the last tone, the second bump, ends at 1.95 s.
	std::vector<int16_t> samples(static_cast<size_t>(2.5 * rate));
	add_tone(samples, 0.2, 0.15, bump_pitch_hz, bump_pitch_hz);
	add_tone(samples, 0.6, 0.12, tink_pitch_hz, tink_pitch_hz);
	// The overtone starts 10 ms after the tink's fundamental, yet the tink is still expected at
	// 0.6 s.
	add_tone(samples, 0.61, 0.12, tink_overtone_hz, tink_overtone_hz);
	add_tone(samples, 1.0, lose_sweep_seconds, lose_pitch_start_hz, lose_pitch_end_hz);
	add_tone(samples, 1.8, 0.15, bump_pitch_hz, bump_pitch_hz);

	const placed_sound expected[] = {
		{game_sounds::bump, 0.2}, {game_sounds::tink, 0.6}, {game_sounds::lose, 1.0}, {game_sounds::bump, 1.8}};
	analysis_settings settings;
	auto windows = analyse_pitches(samples, game_sounds::bands(), settings);
	// Each found start may be off by up to one analysis window.
	const double window_s = settings.window_ms / 1000;

	for (size_t band : {game_sounds::bump, game_sounds::tink, game_sounds::lose})
	{
		std::vector<double> wanted;
		for (const auto &sound : expected)
			if (sound.band == band)
				wanted.push_back(sound.start_s);
		auto starts = sound_start_times(windows, band, game_sounds::min_share);
		// ASSERT rather than EXPECT, so the loop below never indexes past the end of `starts`.
		ASSERT_EQ(starts.size(), wanted.size()) << game_sounds::bands()[band].name;
		for (size_t i = 0; i < wanted.size(); ++i)
			EXPECT_NEAR(starts[i], wanted[i], window_s) << game_sounds::bands()[band].name;
	}
}

TEST(pitch_analysis_test, silence_and_noise_hold_no_sound)
{
	// One second: the first half is left silent, the second half is noise.
	std::vector<int16_t> samples(rate);
	unsigned seed = 12345;
	for (size_t i = rate / 2; i < samples.size(); ++i)
	{
		// A linear congruential generator with a fixed seed, so the noise is the same on every
		// run.
		seed = seed * 1103515245 + 12345;
		// Bits 16 to 30 give 0 to 32767; subtracting 0x4000 centres the noise on zero, spanning
		// -16384 to 16383.
		samples[i] = static_cast<int16_t>(static_cast<int>((seed >> 16) & 0x7fff) - 0x4000);
	}
	auto windows = analyse_pitches(samples, game_sounds::bands());
	for (size_t band : {game_sounds::bump, game_sounds::tink, game_sounds::lose})
		EXPECT_TRUE(sound_start_times(windows, band, game_sounds::min_share).empty()) << game_sounds::bands()[band].name;
}
