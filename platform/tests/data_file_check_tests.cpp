// The data file check on descriptions and outlines around the limits it draws: what the SDK takes
// safely passes untouched, what would crash or hang it is refused with the entry and the fault.

#include <gtest/gtest.h>

#include "platform/data_check/data_file_check.h"
#include "platform/data_check/outline_check.h"
#include "game/setup_settings.h"

#include "data_file.h"
#include "game_media.h"
#include "game_paths.h"
#include "temp_dir.h"

#include <ClanLib/core.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using entry_list = std::vector<std::pair<std::string, std::string>>;

// The check's verdict on the data file that `write` puts at the path it is given, that path
// named "volbex.dat" in the message: empty when it lets the file through.
template <typename writer>
std::string verdict_on(const writer &write)
{
	// The CL_SetupCore object keeps the SDK's core set up while the check runs, and shuts it down
	// on either way out of this function.
	CL_SetupCore setup_core;
	temp_dir scratch("volbex-data-check");
	// Each verdict writes into a fresh scratch directory, so the full path differs between runs.
	// That is why a message that begins with it is rewritten below before it is compared.
	const std::string path = scratch.file("volbex.dat");
	write(path);
	try
	{
		// The check is told which entry to start from and what the game needs. It returns normally
		// when it lets the file through, and reports each refusal as a CL_Error.
		check_data_file(path, "resources.xml", game_resources);
	}
	catch (const CL_Error &error)
	{
		std::string message = error.message;
		// rfind from position 0 only tests for a prefix. Messages that begin with an entry name,
		// such as "resources.xml: ...", keep their text unchanged.
		if (message.rfind(path, 0) == 0)
			message.replace(0, path.size(), "volbex.dat");
		return message;
	}
	return "";
}

// The check's verdict on the good media with `description` as resources.xml and `extra` entries.
std::string fault_of(const std::string &description, const entry_list &extra = {})
{
	// The good media's entries come first, then the description under the name the check starts
	// from, then any extra files the description refers to, such as more.xml.
	entry_list entries = media_entries(game_paths::media_dir);
	entries.emplace_back("resources.xml", description);
	entries.insert(entries.end(), extra.begin(), extra.end());
	// The entries are captured by reference, which holds because verdict_on calls the writer
	// before it returns.
	return verdict_on([&entries](const std::string &path) { write_zip(path, entries); });
}

std::string with_resource(const std::string &resource_id, const std::string &element)
{
	// Only the element of `resource_id` in the good description is swapped. Every other resource
	// stays as the game has it, so any fault comes from that one element.
	return replace_resource(media_resources(), resource_id, element);
}

std::string with_paddle(const std::string &inside)
{
	// Grid frames are placed from pos, size and spacing. With pos 1,0 and size 32,16, the second
	// frame starts at 1 + 32 = 33 and ends at 65, past the 64 pixels of paddle1.png. With size 30
	// and spacing 5, it starts at 30 + 5 = 35.
	return with_resource("Game/paddle1", "<sprite name=\"paddle1\">" + inside + "</sprite>");
}

std::string with_background(const std::string &attributes)
{
	// The attributes go into a surface cut from bgsurface.png, which is 640x480. So pos 639,479 is
	// its last pixel, and 640,0 or 0,-1 fall outside it.
	return with_resource("Game/bgsurface", "<surface name=\"bgsurface\" file=\"bgsurface.png\" " + attributes + "/>");
}

// The good description with `text` first in its section, which stands two deep.
std::string with_in_section(const std::string &text)
{
	const std::string section = "<section name=\"Game\">";
	std::string description = media_resources();
	// The text goes right after the opening tag of the Game section, at depth two. Nesting 64 - 2
	// = 62 sections there reaches exactly 64, while 63 sections reach 65 and are refused.
	return description.insert(description.find(section) + section.size(), text);
}

// Builds `count` opening tags, then `inside`, then as many closing tags. With count 2 and nothing
// inside, this gives two nested empty sections; with count 0 it gives just `inside`.
std::string nested_sections(int count, const std::string &inside = "")
{
	std::string text;
	for (int i = 0; i < count; ++i)
		text += "<section name=\"s\">";
	text += inside;
	for (int i = 0; i < count; ++i)
		text += "</section>";
	return text;
}

const std::string paddle = "resources.xml: Game/paddle1: ";
const std::string background = "resources.xml: Game/bgsurface: ";
// This is the depth at which with_in_section places its text; the nesting cases subtract it from
// the limit.
const int section_depth = 2;

// One description to check, the exact message expected for it, and any files added beside it.
struct description_case
{
	const char *name;
	std::string description;
	std::string fault;  // empty: let through
	entry_list extra = {};
};

// Lets gtest print just the case's name, not the whole description, when a case fails.
void PrintTo(const description_case &c, std::ostream *out)
{
	*out << c.name;
}

class data_file_check_description : public ::testing::TestWithParam<description_case>
{
};

TEST_P(data_file_check_description, refuses_exactly_what_the_sdk_cannot_take)
{
	// The whole message is compared, so both the entry named and the wording of the fault must
	// match.
	EXPECT_EQ(fault_of(GetParam().description, GetParam().extra), GetParam().fault);
}

// The last argument names each test after its case, and gtest needs those names to be unique
// identifiers. A grid of 64x16 one-pixel frames makes exactly 1024 frames and passes, while 1025x1
// is one too many.
INSTANTIATE_TEST_SUITE_P(, data_file_check_description, ::testing::Values(
	description_case{"the_games_own", media_resources(), ""},
	description_case{"nested_as_deep_as_allowed", with_in_section(nested_sections(64 - section_depth)), ""},
	description_case{"nested_one_deeper", with_in_section(nested_sections(65 - section_depth)),
		"resources.xml: elements nested more than 64 deep"},
	// What the SDK's tokenizer skips does not nest.
	description_case{"tags_inside_a_comment", with_in_section("<!--" + nested_sections(100) + "-->"), ""},
	description_case{"tags_inside_cdata", with_in_section("<![CDATA[" + nested_sections(100) + "]]>"), ""},
	description_case{"include_of_another_description", with_in_section("<include file=\"more.xml\" local=\"true\"/>"), "",
		{{"more.xml", "<resources><section name=\"More\"/></resources>"}}},
	description_case{"include_cycle_through_another_description",
		with_in_section("<include file=\"more.xml\" local=\"true\"/>"),
		"more.xml: an include of 'resources.xml', which includes itself",
		{{"more.xml", "<resources><include file=\"resources.xml\" local=\"true\"/></resources>"}}},
	description_case{"include_of_a_file_outside", with_in_section("<include file=\"more.xml\"/>"),
		"resources.xml: an include of 'more.xml' from outside the data file"},
	description_case{"animation_speed_of_one_millisecond",
		replace_once(media_resources(), "speed=\"150\"", "speed=\"1\""), ""},
	description_case{"animation_speed_below_a_millisecond",
		replace_once(media_resources(), "speed=\"150\"", "speed=\"0.5\""),
		"resources.xml: Game/alien1: a frame speed of \"0.5\" (at least 1 ms)"},
	description_case{"animation_speed_negative", replace_once(media_resources(), "speed=\"150\"", "speed=\"-5\""),
		"resources.xml: Game/alien1: a frame speed of \"-5\" (at least 1 ms)"},
	description_case{"animation_speed_not_a_number", replace_once(media_resources(), "speed=\"150\"", "speed=\"nan\""),
		"resources.xml: Game/alien1: a frame speed of \"nan\" (at least 1 ms)"},
	description_case{"ping_pong_of_four_frames",
		replace_once(media_resources(), "loop=\"yes\"", "loop=\"yes\" pingpong=\"yes\""), ""},
	// The SDK ignores a frame number it does not have.
	description_case{"frame_speed_zero_for_a_frame_not_there",
		with_paddle("<image file=\"paddle1.png\"/><frame nr=\"1\" speed=\"0\"/>"), ""},
	description_case{"frame_speed_zero", with_paddle("<image file=\"paddle1.png\"/><frame nr=\"0\" speed=\"0\"/>"),
		paddle + "a frame speed of \"0\" (at least 1 ms)"},
	description_case{"grid_filling_its_image",
		with_paddle("<image file=\"paddle1.png\"><grid size=\"32,16\" array=\"2,1\"/></image>"), ""},
	description_case{"grid_one_pixel_past_its_image",
		with_paddle("<image file=\"paddle1.png\"><grid pos=\"1,0\" size=\"32,16\" array=\"2,1\"/></image>"),
		paddle + "a grid frame of 32x16 at 33,0 outside its image of 64x16"},
	description_case{"grid_spacing_past_its_image",
		with_paddle("<image file=\"paddle1.png\"><grid size=\"30,16\" array=\"2,1\" spacing=\"5,0\"/></image>"),
		paddle + "a grid frame of 30x16 at 35,0 outside its image of 64x16"},
	description_case{"grid_skipping_the_frame_past_its_image",
		with_paddle("<image file=\"paddle1.png\"><grid size=\"32,16\" array=\"3,1\" array_skipframes=\"1\"/></image>"), ""},
	description_case{"grid_of_as_many_frames_as_allowed",
		with_paddle("<image file=\"paddle1.png\"><grid size=\"1,1\" array=\"64,16\"/></image>"), ""},
	description_case{"grid_of_one_frame_more",
		with_paddle("<image file=\"bgsurface.png\"><grid size=\"1,1\" array=\"1025,1\"/></image>"),
		paddle + "a grid of 1025x1 frames (at most 1024)"},
	description_case{"grid_of_empty_frames", with_paddle("<image file=\"paddle1.png\"><grid size=\"0,16\"/></image>"),
		paddle + "a grid frame size of \"0,16\""},
	description_case{"grid_position_not_numbers",
		with_paddle("<image file=\"paddle1.png\"><grid pos=\"a,b\" size=\"32,16\"/></image>"),
		paddle + "a pos of \"a,b\" where two numbers belong"},
	description_case{"free_alpha_clip_before_its_image",
		with_paddle("<image file=\"paddle1.png\"><alpha pos=\"-1,0\" free=\"yes\"/></image>"),
		paddle + "an alpha clip at -1,0 outside its image of 64x16"},
	description_case{"image_sequence", with_paddle("<image fileseq=\"alien1_.png\"/>"), ""},
	description_case{"image_sequence_of_no_name", with_paddle("<image fileseq=\"\"/>"),
		paddle + "an image sequence \"\" no longer than its extension"},
	description_case{"image_name_of_three_characters", with_paddle("<image file=\"a.p\"/>"),
		paddle + "an image file name \"a.p\" no longer than its extension"},
	description_case{"background_cut_out_at_its_last_pixel", with_background("pos=\"639,479\""), ""},
	description_case{"background_cut_out_past_its_last_pixel", with_background("pos=\"640,0\""),
		background + "a cut-out at 640,0 outside its image of 640x480"},
	description_case{"background_cut_out_before_its_first_pixel", with_background("pos=\"0,-1\""),
		background + "a cut-out at 0,-1 outside its image of 640x480"},
	description_case{"background_size_with_a_pos", with_background("pos=\"0,0\" size=\"10,10\""), ""},
	description_case{"background_size_without_a_pos", with_background("size=\"10,10\""),
		background + "a size without a pos"}
), [](const ::testing::TestParamInfo<description_case> &info) { return std::string(info.param.name); });

// The check's verdict on the generated data file with its bytes changed by `damage`.
std::string fault_of_damaged(void (*damage)(std::string &bytes))
{
	// The generated data file is read whole, and each case damages its own copy of the bytes.
	std::string bytes = read_file(game_paths::data_file);
	damage(bytes);
	return verdict_on([&bytes](const std::string &path) { write_file(path, bytes); });
}

// An end record without a comment is 22 bytes long, and its two-byte comment length sits at offset
// 20.
const size_t end_record_size = 22;
const size_t end_record_comment_length = 20;

struct archive_case
{
	const char *name;
	void (*damage)(std::string &bytes);
	std::string fault;
};

void PrintTo(const archive_case &c, std::ostream *out)
{
	*out << c.name;
}

class data_file_check_archive : public ::testing::TestWithParam<archive_case>
{
};

// Where libzip and the SDK's reader would read different archives, neither is to be trusted.
TEST_P(data_file_check_archive, refuses_an_archive_the_sdk_would_read_otherwise_than_libzip)
{
	EXPECT_EQ(fault_of_damaged(GetParam().damage), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(, data_file_check_archive, ::testing::Values(
	archive_case{"unchanged", [](std::string &) {}, ""},
	// The SDK takes the last end record it finds, here one inside the archive's comment.
	archive_case{"end_record_inside_the_comment", [](std::string &bytes) {
		const size_t end_record = find_zip_layout(bytes).end_record;
		// Setting the comment length's low byte to 22 makes the 22 bytes appended next count as
		// the archive's comment. Those bytes begin with a second end record signature followed by
		// zeros.
		bytes[end_record + end_record_comment_length] = static_cast<char>(end_record_size);
		bytes += std::string("PK\x05\x06", 4) + std::string(end_record_size - 4, '\0');
	}, "volbex.dat: a directory that zip readers read differently"},
	archive_case{"zip64_locator_before_the_end_record", [](std::string &bytes) {
		const size_t end_record = find_zip_layout(bytes).end_record;
		// The 4-byte signature and 16 zeros make a 20-byte zip64 locator, placed just before the
		// end record. Inserting it moves the end record 20 bytes later.
		bytes.insert(end_record, std::string("PK\x06\x07", 4) + std::string(16, '\0'));
	}, "volbex.dat: a zip64 directory, which the game's zip reader cannot take"}
), [](const ::testing::TestParamInfo<archive_case> &info) { return std::string(info.param.name); });

// The file the build generates must pass with the same arguments the game uses.
TEST(data_file_check, lets_the_generated_data_file_through)
{
	CL_SetupCore setup_core;
	EXPECT_NO_THROW(check_data_file(game_paths::data_file, "resources.xml", game_resources));
}

// An outline file in the SDK's format: magic, version, width, height, enclosing disc, contours.
std::vector<unsigned char> outline_bytes(const std::vector<std::vector<std::pair<float, float>>> &contours,
	float disc_radius = 24, uint32_t contour_count_field = UINT32_MAX)
{
	// Fields are written in order: magic, version byte 1, a 48x48 size, a disc centred at 24,24
	// with the given radius, the contour count, then each contour's point count and points. A
	// count field of UINT32_MAX means the real number of contours, so that exact value cannot
	// itself be written.
	std::vector<unsigned char> bytes;
	auto put_u32 = [&bytes](uint32_t value) {
		// Each 32-bit value is written least significant byte first.
		for (int i = 0; i < 4; ++i, value >>= 8)
			bytes.push_back(static_cast<unsigned char>(value & 0xff));
	};
	auto put_float = [&put_u32](float value) {
		uint32_t bits;
		// The float's bits are copied unchanged, so infinity and NaN reach the file exactly as
		// given.
		std::memcpy(&bits, &value, sizeof bits);
		put_u32(bits);
	};
	put_u32(0x16082004);
	bytes.push_back(1);
	put_u32(48);
	put_u32(48);
	put_float(24);
	put_float(24);
	put_float(disc_radius);
	// For example, outline_bytes({ring(8)}, 24, 0x80000000u) writes 0x80000000 here while one
	// contour of 8 points follows.
	put_u32(contour_count_field == UINT32_MAX ? static_cast<uint32_t>(contours.size()) : contour_count_field);
	for (const auto &contour : contours)
	{
		put_u32(static_cast<uint32_t>(contour.size()));
		for (const auto &[x, y] : contour)
		{
			put_float(x);
			put_float(y);
		}
	}
	return bytes;
}

std::vector<std::pair<float, float>> ring(unsigned int points)
{
	// Spreads `points` points evenly over a full turn of radius 23 around 24,24, which keeps them
	// inside the 48x48 outline and its disc of radius 24. ring(0) is an empty contour.
	std::vector<std::pair<float, float>> contour;
	for (unsigned int i = 0; i < points; ++i)
	{
		const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
		contour.emplace_back(24 + 23 * std::cos(angle), 24 + 23 * std::sin(angle));
	}
	return contour;
}

struct outline_case
{
	const char *name;
	std::vector<unsigned char> bytes;
	std::string fault;
};

void PrintTo(const outline_case &c, std::ostream *out)
{
	*out << c.name;
}

class data_file_check_outline : public ::testing::TestWithParam<outline_case>
{
};

TEST_P(data_file_check_outline, refuses_what_is_not_finite_empty_or_too_large)
{
	// outline_fault returns an empty string for what it lets through, otherwise the fault without
	// any entry name.
	EXPECT_EQ(outline_fault(GetParam().bytes), GetParam().fault);
}

const float infinity = std::numeric_limits<float>::infinity();

std::vector<unsigned char> cut(std::vector<unsigned char> bytes, size_t removed)
{
	// Drops the last `removed` bytes. Cutting 3 bytes ends the file inside the last float of the
	// last point.
	bytes.resize(bytes.size() - removed);
	return bytes;
}

// The point limit counts across all contours: 1000 + 24 = 1024 passes, and 1000 + 25 is refused.
// 64 contours of 3 points pass, and a 65th is refused.
INSTANTIATE_TEST_SUITE_P(, data_file_check_outline, ::testing::Values(
	outline_case{"a_square", outline_bytes({{{0, 0}, {48, 0}, {48, 48}, {0, 48}}}), ""},
	outline_case{"an_empty_contour_beside_one_with_points", outline_bytes({{}, ring(8)}), ""},
	outline_case{"as_many_points_as_allowed", outline_bytes({ring(1000), ring(24)}), ""},
	outline_case{"one_point_more", outline_bytes({ring(1000), ring(25)}), "more than 1024 points"},
	outline_case{"as_many_contours_as_allowed", outline_bytes(std::vector<std::vector<std::pair<float, float>>>(64, ring(3))), ""},
	outline_case{"one_contour_more", outline_bytes(std::vector<std::vector<std::pair<float, float>>>(65, ring(3))),
		"65 contours (at most 64)"},
	outline_case{"no_contours", outline_bytes({}), "no contour with points"},
	outline_case{"only_empty_contours", outline_bytes({{}, {}}), "no contour with points"},
	// The SDK reads the count as a signed number: no contour at all.
	outline_case{"a_count_past_the_signed_range", outline_bytes({ring(8)}, 24, 0x80000000u), "no contour with points"},
	outline_case{"a_point_at_infinity", outline_bytes({{{0, 0}, {infinity, 0}, {0, 48}}}), "a point that is not a finite number"},
	outline_case{"a_disc_of_no_number", outline_bytes({ring(8)}, std::nanf("")), "an enclosing disc that is not a finite number"},
	// The SDK reports these itself.
	outline_case{"cut_inside_its_points", cut(outline_bytes({ring(8)}), 3), ""},
	outline_case{"not_an_outline", std::vector<unsigned char>{'P', 'N', 'G', '!', 1, 0, 0, 0}, ""}
), [](const ::testing::TestParamInfo<outline_case> &info) { return std::string(info.param.name); });

} // namespace
