#pragma once
// Which of the game's sounds is playing when: short-time Goertzel over a mono recording.

#include <cstdint>
#include <string>
#include <vector>

// A pitch to look for (low_hz == high_hz) or a band a sweep runs through.
struct pitch_band
{
	std::string name;
	double low_hz = 0, high_hz = 0;
};

// One analysis window.
struct window_levels
{
	double start_s = 0;           // from the first sample
	double rms = 0;               // of the window, full scale 1.0
	std::vector<double> share;    // per band: fraction of the window's energy at its strongest
	                              // frequency within the band (a clean tone there gives ~1)
};

struct analysis_settings
{
	int sample_rate = 44100;
	double window_ms = 20;
	// Frequency step when searching a band.
	double band_step_hz = 10;
	// Windows quieter than this count as silence whatever their frequencies.
	double silence_rms = 0.01;
};

std::vector<window_levels> analyse_pitches(const std::vector<int16_t> &samples, const std::vector<pitch_band> &bands,
	const analysis_settings &settings = {});

// Start times (seconds) of the stretches where band `band_index` holds at least `min_share` of a
// non-silent window's energy; stretches separated by less than `min_gap_s` count as one.
std::vector<double> sound_start_times(const std::vector<window_levels> &windows, size_t band_index,
	double min_share, double min_gap_s = 0.05, const analysis_settings &settings = {});

// Power share of `frequency_hz` in samples[begin, begin + count), Hann-windowed.
double tone_share(const std::vector<int16_t> &samples, size_t begin, size_t count, double frequency_hz,
	int sample_rate);
