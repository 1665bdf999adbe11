// A broken or missing data file is reported in the warning box, in the SDK's words where the SDK
// notices the fault itself and in the data file check's where the SDK would crash or hang, and
// answering the box ends the game cleanly.

#include <gtest/gtest.h>

#include "data_file.h"
#include "error_box.h"
#include "game_data_files.h"
#include "game_media.h"
#include "game_paths.h"
#include "game_session.h"
#include "image_files.h"
#include "sound_server.h"
#include "temp_dir.h"
#include "warning_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace
{
	struct bad_data_case
	{
		const char *name;
		// Prepares the data file in `scratch` and points `options` at it.
		void (*prepare)(const temp_dir &scratch, game_options &options);
		// The message; data_file_placeholder stands for the full path of the game's volbex.dat.
		const char *message;
		// Only the start of the message is ours to know (the rest is the decoder's own words).
		bool message_is_prefix = false;
	};

	// A copy of the good data file with its bytes changed by `damage`.
	void use_damaged_data_file(const temp_dir &scratch, game_options &options, void (*damage)(std::string &bytes))
	{
		std::string bytes = read_file(game_paths::data_file);
		damage(bytes);
		write_file(scratch.file("damaged.dat"), bytes);
		use_file(scratch, options, "damaged.dat");
	}

	// The good media with `entry_name` left out; the description still names it.
	void use_data_file_without(const temp_dir &scratch, game_options &options, const std::string &entry_name)
	{
		auto entries = media_entries(game_paths::media_dir);
		const auto before = entries.size();
		entries.erase(std::remove_if(entries.begin(), entries.end(),
						  [&](const auto &entry) { return entry.first == entry_name; }),
			entries.end());
		if (entries.size() == before)
			throw std::runtime_error("the media have no " + entry_name);
		entries.emplace_back("resources.xml", media_resources());
		write_zip(scratch.file("lacking.dat"), entries);
		use_file(scratch, options, "lacking.dat");
	}

	// The fields of the canonical 44-byte header of a PCM WAV, as the SDK reads them.
	namespace wav_header
	{
		const size_t channels = 22;       // 16 bits
		const size_t sample_rate = 24;    // 32 bits
		const size_t byte_rate = 28;      // 32 bits
		const size_t block_align = 32;    // 16 bits
		const size_t bits_per_sample = 34; // 16 bits
		const size_t data_tag = 36;       // "data"
		const size_t data_size = 40;      // 32 bits
		const size_t size = 44;
	}

	void put_little_endian(std::string &bytes, size_t at, size_t count, uint32_t value)
	{
		for (size_t i = 0; i < count; ++i, value >>= 8)
			bytes.at(at + i) = static_cast<char>(value & 0xff);
	}

	// Sets one header field of a sound after checking the header is the canonical one.
	void set_wav_field(std::string &wav, size_t field, size_t count, uint32_t value)
	{
		if (wav.size() < wav_header::size || wav.compare(0, 4, "RIFF") != 0 ||
			wav.compare(wav_header::data_tag, 4, "data") != 0)
			throw std::runtime_error("the sound does not start with the canonical WAV header");
		put_little_endian(wav, field, count, value);
	}

	// The good media and description, with `extra` entries zipped in ahead of them.
	void use_data_file_with_extra_entries(const temp_dir &scratch, game_options &options,
		std::vector<std::pair<std::string, std::string>> extra)
	{
		for (auto &entry : media_entries(game_paths::media_dir))
			extra.push_back(std::move(entry));
		extra.emplace_back("resources.xml", media_resources());
		write_zip(scratch.file("extra.dat"), extra);
		use_file(scratch, options, "extra.dat");
	}

	// The good description with `element` put in place of the resource `resource_id`.
	void use_resource(const temp_dir &scratch, game_options &options, const std::string &resource_id,
		const std::string &element)
	{
		use_description(scratch, options, replace_resource(media_resources(), resource_id, element));
	}

	// The good description with `element` put first in its section.
	void use_description_with(const temp_dir &scratch, game_options &options, const std::string &element)
	{
		use_description(scratch, options, replace_once(media_resources(), "<section name=\"Game\">",
			"<section name=\"Game\">\n" + element));
	}

	// A zip entry's field as the SDK reads it, from its local header, with the central record kept
	// in step so that only the SDK's own reading of it shows the fault.
	void set_entry_field(std::string &zip, const std::string &entry_name, size_t central_field, size_t local_field,
		uint32_t value)
	{
		const zip_entry_data entry = find_zip_entry_data(zip, entry_name);
		put_little_endian(zip, entry.central_record + central_field, 4, value);
		put_little_endian(zip, entry.local_header + local_field, 4, value);
	}

	const uint32_t float_quiet_nan_bits = 0x7fc00000;
	const uint32_t outline_many_points = 20000;

	// The IDAT chunk's data in a PNG: every byte changed by a fixed scramble (the CRC left stale).
	void scramble_idat(std::string &png)
	{
		const auto tag = png.find("IDAT");
		if (tag == std::string::npos || tag < 4)
			throw std::runtime_error("the image has no IDAT chunk");
		const size_t length = (static_cast<unsigned char>(png[tag - 4]) << 24) |
			(static_cast<unsigned char>(png[tag - 3]) << 16) | (static_cast<unsigned char>(png[tag - 2]) << 8) |
			static_cast<unsigned char>(png[tag - 1]);
		for (size_t i = tag + 4; i < tag + 4 + length && i < png.size(); ++i)
			png[i] = static_cast<char>(static_cast<unsigned char>(png[i]) * 73 + 41);
	}

	// The sample format of a sound: its channels, rate and bits, and the byte rate and block size
	// that go with them.
	void set_wav_format(std::string &wav, uint32_t channels, uint32_t sample_rate, uint32_t bits)
	{
		set_wav_field(wav, wav_header::channels, 2, channels);
		set_wav_field(wav, wav_header::sample_rate, 4, sample_rate);
		set_wav_field(wav, wav_header::byte_rate, 4, static_cast<uint32_t>(uint64_t(sample_rate) * channels * bits / 8));
		set_wav_field(wav, wav_header::block_align, 2, channels * bits / 8);
		set_wav_field(wav, wav_header::bits_per_sample, 2, bits);
	}

	// The good media and description with every sound changed by `change`, and a sound server the
	// game plays into: the mixer's faults show only when a device plays a sound, which the game
	// does at the ball's first bounce, lose or wall. The bump sound is the first loaded.
	void use_data_file_with_sounds(const temp_dir &scratch, game_options &options, void (*change)(std::string &wav))
	{
		static sound_server server;
		auto entries = media_entries(game_paths::media_dir);
		const std::string wav_extension = ".wav";
		for (auto &[name, content] : entries)
			if (name.size() > wav_extension.size() &&
				name.compare(name.size() - wav_extension.size(), wav_extension.size(), wav_extension) == 0)
				change(content);
		entries.emplace_back("resources.xml", media_resources());
		write_deflated_zip(scratch.file("sounds.dat"), entries);
		use_file(scratch, options, "sounds.dat");
		options.pulse_server = server.pulse_server();
	}

	// The good media and description with the background surface read from a `file` of its own.
	void use_background_image(const temp_dir &scratch, game_options &options, const std::string &file,
		const std::vector<unsigned char> &content)
	{
		auto entries = media_entries(game_paths::media_dir);
		entries.emplace_back(file, std::string(content.begin(), content.end()));
		entries.emplace_back("resources.xml", replace_resource(media_resources(), "Game/bgsurface",
			"<surface name=\"bgsurface\" file=\"" + file + "\"/>"));
		write_zip(scratch.file("background.dat"), entries);
		use_file(scratch, options, "background.dat");
	}

	// The sounds' rate in the rows that change their format.
	const uint32_t sound_rate = 22050;

	// Deflate's first three bits are the final-block flag and the block type; type 3 is reserved.
	const char deflate_reserved_block_type_bits = 0x06;

	const bad_data_case bad_data_cases[] = {
		{"missing", [](const temp_dir &, game_options &options) { options.data = data_file_kind::none; },
			"Could not open file: {data file}"},
		// fopen() takes a directory on Linux; only reading it as an archive fails.
		{"directory", [](const temp_dir &, game_options &options) { options.data = data_file_kind::directory; },
			"This appear not to be a zip file"},
		{"not_a_zip", [](const temp_dir &scratch, game_options &options) {
			 write_file(scratch.file("text.dat"), "this is plain text, not an archive\n");
			 use_file(scratch, options, "text.dat");
		 }, "This appear not to be a zip file"},
		{"zip_without_resources", [](const temp_dir &scratch, game_options &options) {
			 write_data_file(scratch.file("bare.dat"), game_paths::media_dir, "", false);
			 use_file(scratch, options, "bare.dat");
		 }, "resources.xml: Unable to find zip index resources.xml"},
		{"bump_sound_missing", [](const temp_dir &scratch, game_options &options) {
			 write_data_file(scratch.file("no_bump.dat"), game_paths::media_dir,
				 remove_resource(media_resources(), "Game/bumpsound"));
			 use_file(scratch, options, "no_bump.dat");
		 }, "Resource 'Game/bumpsound' not found"},
		{"paddle_not_a_sprite", [](const temp_dir &scratch, game_options &options) {
			 // A sound surface declaration of the same picture: only its type is wrong.
			 std::string resources = media_resources();
			 std::string surface = "<surface name=\"paddle1\" file=\"" +
				 resource_attribute(resources, "Game/paddle1", "file") + "\"/>";
			 write_data_file(scratch.file("paddle_surface.dat"), game_paths::media_dir,
				 replace_resource(resources, "Game/paddle1", surface));
			 use_file(scratch, options, "paddle_surface.dat");
		 }, "Resource 'Game/paddle1' is not of type 'sprite'"},
		{"empty_file", [](const temp_dir &scratch, game_options &options) {
			 write_file(scratch.file("empty.dat"), "");
			 use_file(scratch, options, "empty.dat");
		 }, "This appear not to be a zip file"},
		{"cut_in_half", [](const temp_dir &scratch, game_options &options) {
			 use_damaged_data_file(scratch, options, [](std::string &bytes) { bytes.resize(bytes.size() / 2); });
		 }, "This appear not to be a zip file"},
		{"cut_inside_the_central_directory", [](const temp_dir &scratch, game_options &options) {
			 use_damaged_data_file(scratch, options, [](std::string &bytes) {
				 const zip_layout layout = find_zip_layout(bytes);
				 bytes.resize((layout.central_directory + layout.end_record) / 2);
			 });
		 }, "This appear not to be a zip file"},
		{"central_directory_overwritten", [](const temp_dir &scratch, game_options &options) {
			 use_damaged_data_file(scratch, options, [](std::string &bytes) {
				 bytes.replace(find_zip_layout(bytes).central_directory, 4, "XXXX");
			 });
		 }, "Incorrect File Header signature"},
		{"description_deflate_data_damaged", [](const temp_dir &scratch, game_options &options) {
			 use_damaged_data_file(scratch, options, [](std::string &bytes) {
				 const zip_entry_data entry = find_zip_entry_data(bytes, "resources.xml");
				 if (entry.method != zip_method_deflate || entry.length == 0)
					 throw std::runtime_error("resources.xml is not deflated in the data file");
				 bytes[entry.offset] = static_cast<char>(bytes[entry.offset] | deflate_reserved_block_type_bits);
			 });
		 }, "resources.xml: Zip data stream is corrupted"},
		// The value runs on to the next quote, and the parser finds no '=' after the rest.
		{"description_attribute_quote_unclosed", [](const temp_dir &scratch, game_options &options) {
			 use_description(scratch, options,
				 "<resources>\n"
				 "  <section name=\"Game\">\n"
				 "    <surface name=\"bgsurface file=\"bgsurface.png\"/>\n"
				 "  </section>\n"
				 "</resources>\n");
		 }, "resources.xml: XML error(s), parser confused at line 4 (tag=surface, attributeName=bgsurface.png\"/>)"},
		{"description_stray_end_tag", [](const temp_dir &scratch, game_options &options) {
			 use_description(scratch, options, replace_once(media_resources(), "</resources>", "</resources>\n</resources>"));
		 }, "resources.xml: Malformed XML tree!"},
		{"description_cut_inside_a_tag", [](const temp_dir &scratch, game_options &options) {
			 const std::string resources = media_resources();
			 const auto tag = resources.find("<sample ");
			 if (tag == std::string::npos)
				 throw std::runtime_error("the description has no <sample> tag");
			 use_description(scratch, options, resources.substr(0, tag + std::string("<sample na").size()));
		 }, "resources.xml: Premature end of XML data!"},
		{"description_root_not_resources", [](const temp_dir &scratch, game_options &options) {
			 use_description(scratch, options,
				 replace_once(replace_once(media_resources(), "<resources>", "<media>"), "</resources>", "</media>"));
		 }, "resources.xml: Not a valid XML resource file."},
		{"paddle_image_idat_scrambled", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "paddle1.png", scramble_idat);
		 }, "Could not read the image 'paddle1.png': ", true},
		{"paddle_image_cut_short", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "paddle1.png", [](std::string &png) { png.resize(png.size() / 2); });
		 }, "Could not read the image 'paddle1.png': the image ends early"},
		{"alien_frame_missing_from_zip", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_without(scratch, options, "alien1_2.png");
		 }, "Unable to find zip index alien1_2.png"},
		{"tink_sound_missing_from_zip", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_without(scratch, options, "tinksound.wav");
		 }, "Unable to find zip index tinksound.wav"},
		{"bump_sound_cut_inside_its_format", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "bumpsound.wav",
				 [](std::string &wav) { wav.resize(wav_header::byte_rate + 2); });
		 }, "CL_InputSource_Datafile::read_uint32() failed"},
		{"alien_outline_cut_inside_its_contour_count", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "aliencollision.out",
				 [](std::string &outline) { outline.resize(outline_contour_count_offset + 2); });
		 }, "CL_InputSource_Datafile::read_uint32() failed"},
		{"alien_outline_not_an_outline", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "aliencollision.out",
				 [](std::string &outline) { outline.replace(0, 4, "PNG!"); });
		 }, "File is not a collision outline file: 'aliencollision.out'"},
		// The SDK's WAV reader (CL_SoundProvider_Wave) divides by these header fields and allocates
		// the data size unchecked (a division by zero, an uncaught std::bad_alloc): the game checks
		// the header first.
		{"bump_sound_with_zero_sample_rate", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "bumpsound.wav",
				 [](std::string &wav) { set_wav_field(wav, wav_header::sample_rate, 4, 0); });
		 }, "Could not read the sound 'bumpsound.wav': a sample rate of 0"},
		{"bump_sound_with_zero_byte_rate", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "bumpsound.wav",
				 [](std::string &wav) { set_wav_field(wav, wav_header::byte_rate, 4, 0); });
		 }, "Could not read the sound 'bumpsound.wav': less than one byte per sample"},
		{"bump_sound_with_zero_channels", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "bumpsound.wav",
				 [](std::string &wav) { set_wav_field(wav, wav_header::channels, 2, 0); });
		 }, "Could not read the sound 'bumpsound.wav': no channels"},
		{"bump_sound_with_negative_data_size", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "bumpsound.wav",
				 [](std::string &wav) { set_wav_field(wav, wav_header::data_size, 4, 0xffffffff); });
		 }, "Could not read the sound 'bumpsound.wav': a data size beyond the end of the file"},
		// The SDK would read what there is and play the rest of its buffer as it finds it.
		{"bump_sound_with_data_size_past_its_end", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "bumpsound.wav", [](std::string &wav) {
				 set_wav_field(wav, wav_header::data_size, 4, static_cast<uint32_t>(wav.size()));
			 });
		 }, "Could not read the sound 'bumpsound.wav': a data size beyond the end of the file"},
		// The data file's own kind: opening a named pipe waits for a writer for ever.
		{"named_pipe", [](const temp_dir &, game_options &options) { options.data = data_file_kind::named_pipe; },
			"volbex.dat: not a regular file"},
		// The SDK reads the zip's 16-bit lengths as signed: a negative size to allocate.
		{"zip_entry_name_longer_than_a_signed_16_bit_length", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_extra_entries(scratch, options, {{std::string(33000, 'n'), "x"}});
		 }, "volbex.dat: entry 1: a name of 33000 bytes (at most 32767)"},
		// The SDK's inflating reader waits for ever for the data beyond the end of the file.
		{"zip_compressed_size_past_the_end_of_the_file", [](const temp_dir &scratch, game_options &options) {
			 use_damaged_data_file(scratch, options, [](std::string &bytes) {
				 set_entry_field(bytes, "resources.xml", zip_field::central_compressed_size,
					 zip_field::local_compressed_size, static_cast<uint32_t>(bytes.size()));
			 });
		 }, "volbex.dat: resources.xml: data that runs past the end of the file"},
		// The SDK never checks a CRC: the game would play with whatever the entry holds.
		{"zip_crc_wrong", [](const temp_dir &scratch, game_options &options) {
			 use_damaged_data_file(scratch, options, [](std::string &bytes) {
				 set_entry_field(bytes, "resources.xml", zip_field::central_crc, zip_field::local_crc, 0x12345678);
			 });
		 }, "volbex.dat: resources.xml: damaged content: CRC error"},
		{"zip_with_too_many_entries", [](const temp_dir &scratch, game_options &options) {
			 std::vector<std::pair<std::string, std::string>> extra;
			 for (int i = 0; i < 5000; ++i)
				 extra.emplace_back("filler" + std::to_string(i), "");
			 use_data_file_with_extra_entries(scratch, options, extra);
		 }, "volbex.dat: more than 4096 entries", true},
		// Nesting deep enough to overflow the SDK's recursive walks of the tree.
		{"description_nested_too_deep", [](const temp_dir &scratch, game_options &options) {
			 std::string nested;
			 for (int i = 0; i < 100000; ++i)
				 nested += "<section name=\"s\">";
			 for (int i = 0; i < 100000; ++i)
				 nested += "</section>";
			 use_description_with(scratch, options, nested);
		 }, "resources.xml: elements nested more than 64 deep"},
		{"description_include_without_file", [](const temp_dir &scratch, game_options &options) {
			 use_description_with(scratch, options, "<include/>");
		 }, "resources.xml: an include that names no file"},
		{"description_including_itself", [](const temp_dir &scratch, game_options &options) {
			 use_description_with(scratch, options, "<include file=\"resources.xml\" local=\"true\"/>");
		 }, "resources.xml: an include of 'resources.xml', which includes itself"},
		// The SDK reads the image type from the last four characters of the name.
		{"paddle_image_file_name_empty", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/paddle1", "<sprite name=\"paddle1\"><image file=\"\"/></sprite>");
		 }, "resources.xml: Game/paddle1: an image file name \"\" no longer than its extension"},
		// The SDK takes the second number of a position without looking.
		{"background_position_of_one_number", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/bgsurface", "<surface name=\"bgsurface\" file=\"bgsurface.png\" pos=\"5\"/>");
		 }, "resources.xml: Game/bgsurface: a pos of \"5\" where two numbers belong"},
		{"background_position_outside_its_image", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/bgsurface", "<surface name=\"bgsurface\" file=\"bgsurface.png\" pos=\"700,0\"/>");
		 }, "resources.xml: Game/bgsurface: a cut-out at 700,0 outside its image of 640x480"},
		{"paddle_grid_frame_outside_its_image", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/paddle1",
				 "<sprite name=\"paddle1\"><image file=\"paddle1.png\"><grid size=\"64,16\" array=\"2,1\"/></image></sprite>");
		 }, "resources.xml: Game/paddle1: a grid frame of 64x16 at 64,0 outside its image of 64x16"},
		{"paddle_grid_of_a_huge_array", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/paddle1",
				 "<sprite name=\"paddle1\"><image file=\"paddle1.png\"><grid size=\"1,1\" array=\"100000,100000\"/></image></sprite>");
		 }, "resources.xml: Game/paddle1: a grid of 100000x100000 frames (at most 1024)"},
		{"paddle_alpha_clip_position_of_one_number", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/paddle1",
				 "<sprite name=\"paddle1\"><image file=\"paddle1.png\"><alpha pos=\"3\"/></image></sprite>");
		 }, "resources.xml: Game/paddle1: a pos of \"3\" where two numbers belong"},
		// A frame delay of 0 keeps the sprite's update loop turning for ever in the first pass.
		{"alien_animation_speed_zero", [](const temp_dir &scratch, game_options &options) {
			 use_description(scratch, options, replace_once(media_resources(), "speed=\"150\"", "speed=\"0\""));
		 }, "resources.xml: Game/alien1: a frame speed of \"0\" (at least 1 ms)"},
		{"paddle_ping_pong_of_one_frame", [](const temp_dir &scratch, game_options &options) {
			 use_resource(scratch, options, "Game/paddle1",
				 "<sprite name=\"paddle1\"><image file=\"paddle1.png\"/><animation pingpong=\"yes\"/></sprite>");
		 }, "resources.xml: Game/paddle1: a ping-pong animation of one frame"},
		{"alien_outline_point_not_a_number", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "aliencollision.out", [](std::string &outline) {
				 put_little_endian(outline, outline_first_point_offset, 4, float_quiet_nan_bits);
			 });
		 }, "aliencollision.out: a point that is not a finite number"},
		// The game would play on with no hits at all.
		{"alien_outline_without_contours", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "aliencollision.out", [](std::string &outline) {
				 put_little_endian(outline, outline_contour_count_offset, 4, 0);
				 outline.resize(outline_first_point_count_offset);
			 });
		 }, "aliencollision.out: no contour with points"},
		// The SDK's enclosing-disc search takes the cube of the count: start-up would not end.
		{"alien_outline_of_too_many_points", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_media(scratch, options, "aliencollision.out", [](std::string &outline) {
				 put_little_endian(outline, outline_contour_count_offset, 4, 1);
				 put_little_endian(outline, outline_first_point_count_offset, 4, outline_many_points);
				 outline.resize(outline_first_point_offset);
				 // Distinct points around the alien's box, so no search can stop early.
				 for (uint32_t i = 0; i < outline_many_points; ++i)
				 {
					 const float angle = 6.2831853f * static_cast<float>(i) / outline_many_points;
					 for (float coordinate : {24 + 23 * std::cos(angle), 24 + 23 * std::sin(angle)})
					 {
						 uint32_t bits;
						 std::memcpy(&bits, &coordinate, sizeof bits);
						 outline.append(4, '\0');
						 put_little_endian(outline, outline.size() - 4, 4, bits);
					 }
				 }
			 });
		 }, "aliencollision.out: more than 1024 points"},
		// The SDK's reader takes the next three; its mixer writes past its buffers when it plays
		// the first two (the channels past its two; a rate that turns negative in its int), and
		// mixes the third as samples of another size: the game refuses them when it loads them.
		{"sounds_with_six_channels", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_sounds(scratch, options, [](std::string &wav) { set_wav_format(wav, 6, sound_rate, 16); });
		 }, "Could not read the sound 'bumpsound.wav': 6 channels, more than the mixer's two"},
		{"sounds_with_a_rate_negative_in_an_int", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_sounds(scratch, options, [](std::string &wav) { set_wav_format(wav, 1, 0x80000000u, 8); });
		 }, "Could not read the sound 'bumpsound.wav': a sample rate of 2147483648 Hz, outside 1000 to 384000"},
		{"sounds_with_12_bits_per_sample", [](const temp_dir &scratch, game_options &options) {
			 use_data_file_with_sounds(scratch, options, [](std::string &wav) { set_wav_format(wav, 2, sound_rate, 12); });
		 }, "Could not read the sound 'bumpsound.wav': 12 bits per sample, not the mixer's 8 or 16"},
		// The SDK holds the byte count in an int: 30000 x 30000 x 4 turns negative and its
		// allocation aborts the process.
		{"background_image_too_large", [](const temp_dir &scratch, game_options &options) {
			 use_background_image(scratch, options, "huge.png", png_header_only(30000, 30000));
		 }, "Could not read the image 'huge.png': it is more than 8192 pixels wide or high"},
		// The SDK's JPEG reader leaves libjpeg to end the process (exit code 1).
		{"background_jpeg_damaged", [](const temp_dir &scratch, game_options &options) {
			 const std::string text = "this is plain text, not a picture\n";
			 use_background_image(scratch, options, "bgsurface.jpg", {text.begin(), text.end()});
		 }, "Could not read the image 'bgsurface.jpg': ", true},
		// The SDK's Targa reader asserts (an abort) on pixels wider than 32 bits.
		{"background_targa_with_48_bit_pixels", [](const temp_dir &scratch, game_options &options) {
			 use_background_image(scratch, options, "bgsurface.tga",
				 targa_file(2, 4, 4, 48, 0, 0, std::vector<unsigned char>(4 * 4 * 6)));
		 }, "Could not read the image 'bgsurface.tga': pixels of 48 bits"},
		// The SDK's BMP and PCX readers turn these widths into negative byte counts (an abort).
		{"background_bmp", [](const temp_dir &scratch, game_options &options) {
			 use_background_image(scratch, options, "bgsurface.bmp", bmp_with_negative_width());
		 }, "Could not read the image 'bgsurface.bmp': BMP images are not read by this game"},
		{"background_pcx", [](const temp_dir &scratch, game_options &options) {
			 use_background_image(scratch, options, "bgsurface.pcx", pcx_with_negative_width());
		 }, "Could not read the image 'bgsurface.pcx': PCX images are not read by this game"},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const bad_data_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class bad_data_file_test : public ::testing::TestWithParam<bad_data_case>
	{
	};
}

TEST_P(bad_data_file_test, shows_the_sdk_message_in_the_box_and_exits_cleanly_on_ok)
{
	temp_dir scratch;
	box_probe probe;
	game_session session([&](game_options &options) {
		GetParam().prepare(scratch, options);
		probe.attach(options);
	});

	expect_box_then_clean_exit(session, probe, with_data_file(GetParam().message, session.game()),
		GetParam().message_is_prefix);
}

INSTANTIATE_TEST_SUITE_P(, bad_data_file_test, ::testing::ValuesIn(bad_data_cases),
	[](const ::testing::TestParamInfo<bad_data_case> &info) { return std::string(info.param.name); });

// The box is a module beside the game; a game copied away from it still says what went wrong,
// says why there is no box, and ends instead of waiting for an answer nobody can give.
TEST(bad_data_file_without_box_module, reports_on_standard_error_and_exits_cleanly)
{
	temp_dir scratch;
	const std::string lone_binary = scratch.file("volbex");
	std::filesystem::copy_file(game_paths::binary, lone_binary);
	game_session session([&](game_options &options) {
		options.binary = lone_binary;
		options.data = data_file_kind::none;
	});

	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	const std::string errors = session.game().stderr_text();
	const std::string box_line = std::string(game_window_facts::error_box_title) + ": Could not open file: " +
		session.game().data_file_path() + "\n";
	EXPECT_NE(errors.find(box_line), std::string::npos) << session.report();
	EXPECT_NE(errors.find("No warning box: "), std::string::npos) << session.report();
}
