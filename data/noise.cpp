/*
 * Seeded pseudo-random numbers and smooth 2D noise built from integer hashing, so each result
 * depends only on the seed and the coordinates. value_noise hashes the four lattice corners around
 * a point and blends them with a smoothed weight. fractal_noise sums rotated octaves of it at
 * doubling frequency and halving weight.
 */
#include "noise.h"

#include <cmath>

std::uint64_t random_source::next()
{
	state += 0x9e3779b97f4a7c15ull;
	std::uint64_t z = state;
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
	return z ^ (z >> 31);
}

float random_source::uniform()
{
	// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest result
	// is therefore 1 - 2^-24, never 1.
	return static_cast<float>(next() >> 40) / static_cast<float>(1u << 24);
}

float random_source::uniform(float low, float high)
{
	return low + (high - low) * uniform();
}

namespace
{
float lattice_value(int x, int y, std::uint32_t seed)
{
	std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u
		^ static_cast<std::uint32_t>(y) * 0xd8163841u
		^ seed * 0xcb1ab31fu;
	h ^= h >> 13;
	h *= 0x5bd1e995u;
	h ^= h >> 15;
	return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

float fade(float t)
{
	// Quintic fade: 0 at t=0 and 1 at t=1, with zero first and second derivatives at both ends, so
	// cell edges show no crease.
	return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
}

float value_noise(float x, float y, std::uint32_t seed)
{
	int ix = static_cast<int>(std::floor(x));
	int iy = static_cast<int>(std::floor(y));
	float fx = fade(x - ix);
	float fy = fade(y - iy);
	float top = lattice_value(ix, iy, seed) + (lattice_value(ix + 1, iy, seed) - lattice_value(ix, iy, seed)) * fx;
	float bottom = lattice_value(ix, iy + 1, seed) + (lattice_value(ix + 1, iy + 1, seed) - lattice_value(ix, iy + 1, seed)) * fx;
	return top + (bottom - top) * fy;
}

float fractal_noise(float x, float y, int octaves, std::uint32_t seed)
{
	float sum = 0.0f;
	float amplitude = 1.0f;
	float total_amplitude = 0.0f;
	float frequency = 1.0f;
	for (int octave = 0; octave < octaves; ++octave)
	{
		// Rotate each octave a little so the lattice grid never shows.
		float rx = x * 0.8f - y * 0.6f;
		float ry = x * 0.6f + y * 0.8f;
		x = rx;
		y = ry;
		sum += value_noise(x * frequency, y * frequency, seed + octave * 131u) * amplitude;
		total_amplitude += amplitude;
		amplitude *= 0.5f;
		frequency *= 2.0f;
	}
	// Dividing by the summed weights keeps the sum in one octave's range; for three octaves that
	// is 1 + 0.5 + 0.25 = 1.75.
	return sum / total_amplitude;
}
