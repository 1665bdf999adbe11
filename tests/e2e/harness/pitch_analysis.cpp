/*
 * Measures how much of a 16-bit mono recording's energy sits at given frequencies, window by
 * window. analyse_pitches cuts the samples into fixed windows and takes each window's RMS. For
 * each band it sweeps frequencies and keeps the best tone_share, a Hann-weighted Goertzel measure.
 * sound_start_times then turns those per-window figures into start times for one band.
 */
#include "pitch_analysis.h"

#include <algorithm>
#include <cmath>

namespace
{
	const double full_scale = 32768.0;

	std::vector<double> hann(size_t count)
	{
		std::vector<double> weights(count);
		for (size_t i = 0; i < count; ++i)
			weights[i] = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(count - 1));
		return weights;
	}
}

double tone_share(const std::vector<int16_t> &samples, size_t begin, size_t count, double frequency_hz,
	int sample_rate)
{
	// The Hann weights are cached per thread and recomputed only when the window length changes.
	static thread_local std::vector<double> weights;
	if (weights.size() != count)
		weights = hann(count);
	// Goertzel at frequency_hz over the weighted window.
	double omega = 2 * M_PI * frequency_hz / sample_rate;
	double coefficient = 2 * std::cos(omega);
	double s1 = 0, s2 = 0, energy = 0, weight_sum = 0, weight_square_sum = 0;
	for (size_t i = 0; i < count; ++i)
	{
		double x = samples[begin + i] / full_scale * weights[i];
		double s0 = x + coefficient * s1 - s2;
		s2 = s1;
		s1 = s0;
		energy += x * x;
		weight_sum += weights[i];
		weight_square_sum += weights[i] * weights[i];
	}
	// This is the squared Goertzel magnitude at omega, taken from the last two filter states.
	double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
	if (energy <= 0)
		return 0;
	// A pure tone at frequency_hz gives power/energy = (sum w)^2 / (2 sum w^2); scale that to 1.
	return power / energy * 2 * weight_square_sum / (weight_sum * weight_sum);
}

std::vector<window_levels> analyse_pitches(const std::vector<int16_t> &samples, const std::vector<pitch_band> &bands,
	const analysis_settings &settings)
{
	// At the defaults this is 44100 * 20 / 1000 = 882 samples; a trailing part shorter than a
	// window is dropped.
	size_t window = static_cast<size_t>(settings.sample_rate * settings.window_ms / 1000.0);
	std::vector<window_levels> result;
	for (size_t begin = 0; begin + window <= samples.size(); begin += window)
	{
		window_levels levels;
		levels.start_s = static_cast<double>(begin) / settings.sample_rate;
		double sum = 0;
		for (size_t i = begin; i < begin + window; ++i)
			sum += (samples[i] / full_scale) * (samples[i] / full_scale);
		levels.rms = std::sqrt(sum / static_cast<double>(window));
		for (const auto &band : bands)
		{
			double best = 0;
			// The 1e-9 keeps high_hz in the sweep despite rounding in the sums. For example,
			// 400..420 tries 400, 410 and 420, and low == high tries one frequency.
			for (double f = band.low_hz; f <= band.high_hz + 1e-9; f += settings.band_step_hz)
				best = std::max(best, tone_share(samples, begin, window, f, settings.sample_rate));
			levels.share.push_back(best);
		}
		result.push_back(levels);
	}
	return result;
}

std::vector<double> sound_start_times(const std::vector<window_levels> &windows, size_t band_index, double min_share,
	double min_gap_s, const analysis_settings &settings)
{
	std::vector<double> starts;
	// The first active window always counts as a start.
	double last_active_end = -1e9;
	double window_s = settings.window_ms / 1000.0;
	for (const auto &levels : windows)
	{
		bool active = levels.rms >= settings.silence_rms && levels.share.at(band_index) >= min_share;
		if (!active)
			continue;
		// With 20 ms windows and a gap of 0.05 s, windows active at 0.00 and 0.04 give one start,
		// since 0.04 - 0.02 = 0.02. Windows at 0.00 and 0.10 give two.
		if (levels.start_s - last_active_end >= min_gap_s)
			starts.push_back(levels.start_s);
		last_active_end = levels.start_s + window_s;
	}
	return starts;
}
