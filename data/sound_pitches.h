// Pitches and timings of the game's three sounds. The data generator
// synthesizes from these, and the tests use them to tell the sounds apart.
#pragma once

constexpr int sound_sample_rate_hz = 44100;
constexpr double sound_peak_amplitude = 0.6;       // of full scale

// Paddle bump: soft thump, a near-pure sine.
constexpr double bump_pitch_hz = 300.0;
constexpr double bump_decay_seconds = 0.150;

// Wall and top tink: bright bell.
constexpr double tink_pitch_hz = 2400.0;
constexpr double tink_overtone_hz = 3600.0;
constexpr double tink_decay_seconds = 0.120;

// Lost ball: falling tone.
constexpr double lose_pitch_start_hz = 1000.0;
constexpr double lose_pitch_end_hz = 500.0;
constexpr double lose_sweep_seconds = 0.500;
