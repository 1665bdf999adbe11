// Deterministic randomness: the same data file comes out of every build.
#pragma once

#include <cstdint>

// Small seeded generator (splitmix64); the standard distributions differ
// between library vendors, so the pictures use this instead.
class random_source
{
public:
	explicit random_source(std::uint64_t seed) : state(seed) {}

	std::uint64_t next();
	float uniform();                      // [0, 1)
	float uniform(float low, float high); // [low, high)

private:
	std::uint64_t state;
};

// Smooth lattice noise in [0, 1].
float value_noise(float x, float y, std::uint32_t seed);

// Several octaves of value noise, normalised to [0, 1].
float fractal_noise(float x, float y, int octaves, std::uint32_t seed);
