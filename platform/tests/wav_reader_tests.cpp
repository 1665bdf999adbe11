// The WAV reader hands the SDK only sounds its reader and its mixer take, and refuses the rest
// with a CL_Error when the sound is loaded, before anything could play it.

#include "reader_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Wav_Format
{
	uint32_t channels = 1;
	uint32_t sample_rate = 22050;
	uint32_t bits = 16;
	uint32_t byte_rate = 0; // 0: the one that matches the fields above
};

// A canonical 44-byte PCM WAV header and a tenth of a second of silence.
std::vector<unsigned char> wav(const Wav_Format &format)
{
	const uint32_t block = format.channels * format.bits / 8;
	const uint32_t byte_rate = format.byte_rate ? format.byte_rate : format.sample_rate * block;
	const uint32_t data_size = 2205 * block;
	const size_t canonical_header_bytes = 44;
	std::vector<unsigned char> bytes;
	bytes.reserve(canonical_header_bytes + data_size);
	auto text = [&](const char *four) { bytes.insert(bytes.end(), four, four + 4); };
	auto number = [&](uint32_t value, int size) {
		for (int i = 0; i < size; ++i, value >>= 8)
			bytes.push_back(static_cast<unsigned char>(value));
	};
	const uint32_t pcm = 1, format_chunk_size = 16, riff_rest = 36;
	text("RIFF"), number(riff_rest + data_size, 4), text("WAVE");
	text("fmt "), number(format_chunk_size, 4), number(pcm, 2), number(format.channels, 2);
	number(format.sample_rate, 4), number(byte_rate, 4), number(block, 2), number(format.bits, 2);
	text("data"), number(data_size, 4);
	bytes.resize(bytes.size() + data_size);
	return bytes;
}

class Wav_Reader : public Reader_Fixture {};

TEST_F(Wav_Reader, reads_what_the_mixer_takes)
{
	for (const Wav_Format format : {Wav_Format{1, 22050, 16}, Wav_Format{2, 44100, 16}, Wav_Format{1, 8000, 8},
			 Wav_Format{2, 1000, 8}, Wav_Format{1, 384000, 16}})
	{
		auto sound = load_sound(write_bytes("good.wav", wav(format)));
		ASSERT_TRUE(sound) << format.channels << " channels at " << format.sample_rate;
		CL_SoundProvider_Session *session = sound->begin_session();
		EXPECT_EQ(session->get_num_channels(), int(format.channels));
		EXPECT_EQ(session->get_frequency(), int(format.sample_rate));
		EXPECT_EQ(session->get_num_samples(), 2205);
		sound->end_session(session);
	}
}

struct Bad_Wav
{
	const char *name;
	Wav_Format format;
	const char *fault;
};

class Wav_Reader_Bad : public Reader_Fixture, public ::testing::WithParamInterface<Bad_Wav> {};

// The SDK's reader takes each of these; its mixer then writes past its two buffers (more than two
// channels) or reads before its buffer (a rate turned negative in an int) when it plays them,
// plays a short sound for minutes, or takes samples of the wrong size.
TEST_P(Wav_Reader_Bad, refuses_at_load_time)
{
	EXPECT_EQ(refusal([&] { load_sound(write_bytes("bad.wav", wav(GetParam().format))); }),
		"Could not read the sound 'bad.wav': " + std::string(GetParam().fault));
}

INSTANTIATE_TEST_SUITE_P(Formats, Wav_Reader_Bad, ::testing::Values(
	Bad_Wav{"three_channels", {3, 22050, 16}, "3 channels, more than the mixer's two"},
	Bad_Wav{"six_channels_of_8_bits", {6, 22050, 8}, "6 channels, more than the mixer's two"},
	Bad_Wav{"rate_negative_in_an_int", {1, 0x80000000u, 8, 0xffffffffu}, "a sample rate of 2147483648 Hz, outside 1000 to 384000"},
	Bad_Wav{"rate_above_the_range", {1, 384001, 8}, "a sample rate of 384001 Hz, outside 1000 to 384000"},
	Bad_Wav{"rate_below_the_range", {1, 999, 16}, "a sample rate of 999 Hz, outside 1000 to 384000"},
	Bad_Wav{"bits_of_12", {2, 22050, 12, 22050 * 3}, "12 bits per sample, not the mixer's 8 or 16"},
	Bad_Wav{"byte_rate_of_another_size", {2, 22050, 16, 22050 * 5}, "a byte rate that does not match its rate, channels and bits"}),
	[](const ::testing::TestParamInfo<Bad_Wav> &info) { return info.param.name; });

} // namespace
