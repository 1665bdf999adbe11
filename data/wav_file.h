// Encodes samples as a canonical 44-byte-header RIFF WAVE file: 16-bit PCM mono.
// The SDK's wave reader expects exactly a 16-byte "fmt " chunk followed by "data".
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> encode_wav(const std::vector<float> &samples, int sample_rate_hz);
