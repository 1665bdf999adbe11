#include "sound_synthesis.h"
#include "sound_pitches.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double two_pi = 6.283185307179586;
constexpr double attack_seconds = 0.004;   // fast, but long enough not to click
constexpr double release_seconds = 0.008;  // final fade so the tail never clicks

// Decays are "gone in decay_seconds": the envelope is down 40 dB by then,
// and the sound ends a little after.
constexpr double decay_depth = 4.6;        // e-foldings, ~40 dB
constexpr double tail_factor = 1.6;        // sound length relative to the decay

int sample_count(double seconds)
{
	return static_cast<int>(std::lround(seconds * sound_sample_rate_hz));
}

double seconds_at(int index)
{
	return static_cast<double>(index) / sound_sample_rate_hz;
}

// 0 at v = 0 rising smoothly to 1 at v = 1: half a cosine wave.
double raised_cosine(double v)
{
	return 0.5 - 0.5 * std::cos(v * two_pi / 2.0);
}

// Raised-cosine ramps at both ends of a sound of `length` seconds.
double edge_ramps(double t, double length)
{
	double in = std::min(1.0, t / attack_seconds);
	double out = std::min(1.0, std::max(0.0, (length - t) / release_seconds));
	return raised_cosine(in) * raised_cosine(out);
}

void normalise_peak(std::vector<float> &samples)
{
	float peak = 0.0f;
	for (float s : samples)
		peak = std::max(peak, std::fabs(s));
	if (peak <= 0.0f)
		return;
	float gain = static_cast<float>(sound_peak_amplitude) / peak;
	for (float &s : samples)
		s *= gain;
}
}

std::vector<float> synthesize_bump()
{
	double length = bump_decay_seconds * tail_factor;
	std::vector<float> samples(sample_count(length));
	for (int i = 0; i < static_cast<int>(samples.size()); ++i)
	{
		double t = seconds_at(i);
		double envelope = std::exp(-decay_depth * t / bump_decay_seconds) * edge_ramps(t, length);
		samples[i] = static_cast<float>(envelope * std::sin(two_pi * bump_pitch_hz * t));
	}
	normalise_peak(samples);
	return samples;
}

std::vector<float> synthesize_tink()
{
	constexpr double overtone_level = 0.35;
	constexpr double overtone_decay_ratio = 0.6;  // the upper partial dies first, like a real bell
	double length = tink_decay_seconds * tail_factor;
	std::vector<float> samples(sample_count(length));
	for (int i = 0; i < static_cast<int>(samples.size()); ++i)
	{
		double t = seconds_at(i);
		double ramps = edge_ramps(t, length);
		double main = std::exp(-decay_depth * t / tink_decay_seconds) * std::sin(two_pi * tink_pitch_hz * t);
		double overtone = overtone_level * std::exp(-decay_depth * t / (tink_decay_seconds * overtone_decay_ratio))
			* std::sin(two_pi * tink_overtone_hz * t);
		samples[i] = static_cast<float>(ramps * (main + overtone));
	}
	normalise_peak(samples);
	return samples;
}

std::vector<float> synthesize_lose()
{
	constexpr double fade_seconds = 0.15;      // gentle fade over the end of the sweep
	std::vector<float> samples(sample_count(lose_sweep_seconds));
	// Exponential glide: equal musical steps per unit time, phase integrated exactly.
	double ratio = lose_pitch_end_hz / lose_pitch_start_hz;
	double k = std::log(ratio) / lose_sweep_seconds;
	for (int i = 0; i < static_cast<int>(samples.size()); ++i)
	{
		double t = seconds_at(i);
		double phase = two_pi * lose_pitch_start_hz * (std::exp(k * t) - 1.0) / k;
		double fade = std::min(1.0, (lose_sweep_seconds - t) / fade_seconds);
		double envelope = edge_ramps(t, lose_sweep_seconds) * raised_cosine(fade);
		samples[i] = static_cast<float>(envelope * std::sin(phase));
	}
	normalise_peak(samples);
	return samples;
}
