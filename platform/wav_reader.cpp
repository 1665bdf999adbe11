#include "platform/wav_reader.h"
#include "platform/input_source_bytes.h"
#include "platform/little_endian.h"

#include <ClanLib/core.h>
#include <ClanLib/sound.h>
#include <ClanLib/Sound/SoundProviders/soundprovider_type.h>
#include <ClanLib/Sound/SoundProviders/soundprovider_wave.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The one layout the SDK reads: RIFF, WAVE, a 16-byte "fmt " chunk, then "data" at byte 36.
const size_t wav_header_bytes = 44;

// What the SDK's mixer takes: it mixes into two channels and writes every channel past those
// into whatever follows its two buffers; it steps through a sound by the ratio of its rate to the
// output's, the rate held in an int (above 2^31 it turns negative and the mixer reads before its
// buffer); and it takes samples of 8 or 16 bits, their size told by the byte rate alone. The rates span every sound file in use, telephone to studio; far below them one
// short sound would play for minutes, its sessions piling up with every bounce.
const uint32_t max_channels = 2;
const uint32_t min_sample_rate = 1000;
const uint32_t max_sample_rate = 384000;

// What in the header the SDK or its mixer could not take, or empty when it is safe to hand over.
// A short file or a wrong chunk name the SDK reports itself, with its own words.
std::string header_fault(const std::vector<unsigned char> &bytes)
{
	if (bytes.size() < wav_header_bytes)
		return "";

	const uint32_t channels = little_endian(bytes, 22, 2);
	const uint32_t sample_rate = little_endian(bytes, 24, 4);
	const uint32_t byte_rate = little_endian(bytes, 28, 4);
	const uint32_t bits_per_sample = little_endian(bytes, 34, 2);
	const int32_t data_size = static_cast<int32_t>(little_endian(bytes, 40, 4));
	if (channels == 0)
		return "no channels";
	if (channels > max_channels)
		return std::to_string(channels) + " channels, more than the mixer's two";
	if (sample_rate == 0)
		return "a sample rate of 0";
	if (sample_rate < min_sample_rate || sample_rate > max_sample_rate)
		return "a sample rate of " + std::to_string(sample_rate) + " Hz, outside " + std::to_string(min_sample_rate) +
			" to " + std::to_string(max_sample_rate);
	if (byte_rate / sample_rate == 0)
		return "less than one byte per sample";
	if (bits_per_sample != 8 && bits_per_sample != 16)
		return std::to_string(bits_per_sample) + " bits per sample, not the mixer's 8 or 16";
	if (byte_rate != uint64_t(sample_rate) * channels * (bits_per_sample / 8))
		return "a byte rate that does not match its rate, channels and bits";
	if (data_size < 0 || static_cast<size_t>(data_size) > bytes.size() - wav_header_bytes)
		return "a data size beyond the end of the file";
	return "";
}

class Safe_Wav_Type : public CL_SoundProviderType
{
public:
	Safe_Wav_Type() : CL_SoundProviderType("wav") {}

	CL_SoundProvider *load(const std::string &filename, CL_InputSourceProvider *provider, bool streamed) override
	{
		const std::string fault = header_fault(read_whole_source(provider, filename));
		if (!fault.empty())
			throw CL_Error("Could not read the sound '" + filename + "': " + fault);
		return new CL_SoundProvider_Wave(filename, provider, streamed);
	}
};

// Kept for the whole process: the SDK's type table points at it until the very end.
Safe_Wav_Type *safe_wav_type = nullptr;

} // namespace

void install_safe_wav_reader()
{
	delete safe_wav_type;
	safe_wav_type = new Safe_Wav_Type;
}
