// A broken or missing data file is reported in the SDK's words in the warning box, and
// answering the box ends the game cleanly.

#include <gtest/gtest.h>

#include "data_file.h"
#include "game_media.h"
#include "game_paths.h"
#include "game_session.h"
#include "temp_dir.h"
#include "warning_box.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace
{
	const std::string data_file_placeholder = "{data file}";
	const auto box_wait = std::chrono::seconds(15);

	struct bad_data_case
	{
		const char *name;
		// Prepares the data file in `scratch` and points `options` at it.
		void (*prepare)(const temp_dir &scratch, game_options &options);
		// The SDK's message; data_file_placeholder stands for the full path of the game's volbex.dat.
		const char *message;
		// Only the start of the message is ours to know (the rest is the decoder's own words).
		bool message_is_prefix = false;
	};

	void use_file(const temp_dir &scratch, game_options &options, const std::string &name)
	{
		options.data = data_file_kind::copy;
		options.data_file = scratch.file(name);
	}

	const int zip_method_deflate = 8;

	// A copy of the good data file with its bytes changed by `damage`.
	void use_damaged_data_file(const temp_dir &scratch, game_options &options, void (*damage)(std::string &bytes))
	{
		std::string bytes = read_file(game_paths::data_file);
		damage(bytes);
		write_file(scratch.file("damaged.dat"), bytes);
		use_file(scratch, options, "damaged.dat");
	}

	// The good media and description, with one media entry's content changed by `change`; all
	// deflated, as the generator packs sounds and outlines.
	void use_data_file_with_media(const temp_dir &scratch, game_options &options, const std::string &entry_name,
		void (*change)(std::string &content))
	{
		auto entries = media_entries(game_paths::media_dir);
		bool found = false;
		for (auto &[name, content] : entries)
			if (name == entry_name)
			{
				change(content);
				found = true;
			}
		if (!found)
			throw std::runtime_error("the media have no " + entry_name);
		entries.emplace_back("resources.xml", media_resources());
		write_deflated_zip(scratch.file("media.dat"), entries);
		if (find_zip_entry_data(read_file(scratch.file("media.dat")), entry_name).method != zip_method_deflate)
			throw std::runtime_error(entry_name + " is not deflated in the data file");
		use_file(scratch, options, "media.dat");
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

	// The good media with `description` as resources.xml.
	void use_description(const temp_dir &scratch, game_options &options, const std::string &description)
	{
		write_data_file(scratch.file("description.dat"), game_paths::media_dir, description);
		use_file(scratch, options, "description.dat");
	}

	std::string replace_once(std::string text, const std::string &from, const std::string &to)
	{
		auto at = text.find(from);
		if (at == std::string::npos)
			throw std::runtime_error("no \"" + from + "\" to replace");
		return text.replace(at, from.size(), to);
	}

	// The fields of the canonical 44-byte header of a PCM WAV, as the SDK reads them.
	namespace wav_header
	{
		const size_t channels = 22;       // 16 bits
		const size_t sample_rate = 24;    // 32 bits
		const size_t byte_rate = 28;      // 32 bits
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

	// The collision outline file: magic (4), version (1), width and height (4 + 4), the enclosing
	// disc (3 floats), then the contour count.
	const size_t outline_contour_count_offset = 25;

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
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const bad_data_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class bad_data_file_test : public ::testing::TestWithParam<bad_data_case>
	{
	};

	// The box, or nothing once the game has ended without one (a crash is reported at once).
	std::optional<Window> wait_for_box_or_exit(game_session &session)
	{
		const auto deadline = std::chrono::steady_clock::now() + box_wait;
		const auto poll_interval = std::chrono::milliseconds(50);
		for (;;)
		{
			if (auto box = wait_for_top_level_window(session.x(), game_window_facts::error_box_title, poll_interval))
				return box;
			if (!session.game().process().running() || std::chrono::steady_clock::now() >= deadline)
				return std::nullopt;
		}
	}
}

TEST_P(bad_data_file_test, shows_the_sdk_message_in_the_box_and_exits_cleanly_on_ok)
{
	temp_dir scratch;
	box_probe probe;
	game_session session([&](game_options &options) {
		GetParam().prepare(scratch, options);
		probe.attach(options);
	});

	std::string message = GetParam().message;
	auto placeholder = message.find(data_file_placeholder);
	if (placeholder != std::string::npos)
		message.replace(placeholder, data_file_placeholder.size(), session.game().data_file_path());
	const std::string box_line =
		std::string(game_window_facts::error_box_title) + ": " + message + (GetParam().message_is_prefix ? "" : "\n");

	auto box = wait_for_box_or_exit(session);
	ASSERT_TRUE(box) << "no \"" << game_window_facts::error_box_title << "\" box\n" << session.report();
	EXPECT_TRUE(session.game().process().wait_for_stderr(
		[&](const std::string &err) { return err.find(box_line) != std::string::npos; }, std::chrono::seconds(2)))
		<< "expected on standard error: " << box_line << session.report();

	// The box shows the message itself, and belongs to the game's window when there is one by
	// then, to none otherwise.
	const std::optional<box_contents> contents = probe.wait_for_contents(std::chrono::seconds(2));
	ASSERT_TRUE(contents) << "the box did not say what it shows\n" << session.report();
	EXPECT_EQ(contents->window, *box);
	const auto game_windows = find_top_level_windows(session.x(), game_window_facts::title);
	expect_warning_box(session.x(), *contents, message, game_windows.empty() ? None : game_windows.front(),
		GetParam().message_is_prefix);

	// The box is modal: the game must still be running until it is answered.
	EXPECT_TRUE(session.game().process().running()) << session.report();
	session.input().focus(*box);
	session.input().tap_key(XK_Return);

	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	EXPECT_TRUE(wait_for_window_gone(session.x(), game_window_facts::error_box_title, std::chrono::seconds(2)));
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
