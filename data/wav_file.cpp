/*
 * Writes a 44-byte RIFF header, then each sample as a signed 16-bit little-endian value. The RIFF
 * size, 36 plus the data length, counts everything after the first eight bytes.
 */
#include "wav_file.h"
#include "little_endian.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int bytes_per_sample = 2;
constexpr int channel_count = 1;
constexpr std::uint16_t pcm_format_tag = 1;

void put_text(std::vector<std::uint8_t> &out, const std::string &text)
{
	out.insert(out.end(), text.begin(), text.end());
}
}

std::vector<std::uint8_t> encode_wav(const std::vector<float> &samples, int sample_rate_hz)
{
	const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * bytes_per_sample);
	std::vector<std::uint8_t> out;
	put_text(out, "RIFF");
	put_u32(out, 36 + data_bytes);
	put_text(out, "WAVE");
	put_text(out, "fmt ");
	put_u32(out, 16);
	put_u16(out, pcm_format_tag);
	put_u16(out, channel_count);
	put_u32(out, sample_rate_hz);
	put_u32(out, sample_rate_hz * channel_count * bytes_per_sample);
	put_u16(out, channel_count * bytes_per_sample);
	put_u16(out, bytes_per_sample * 8);
	put_text(out, "data");
	put_u32(out, data_bytes);
	for (float s : samples)
	{
		// Samples are clamped to [-1, 1] and scaled by 32767, so -1 maps to -32767 and 0.5 rounds
		// to 16384.
		long value = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
		put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
	}
	return out;
}
