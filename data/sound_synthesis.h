// The game's sounds, synthesized as mono samples in [-1, 1] at sound_sample_rate_hz.
#pragma once

#include <vector>

std::vector<float> synthesize_bump();
std::vector<float> synthesize_tink();
std::vector<float> synthesize_lose();
