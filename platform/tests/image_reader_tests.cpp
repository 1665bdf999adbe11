// The JPEG and Targa readers read good images as the SDK would and refuse, with a CL_Error, what
// would end the process in the SDK's own readers; BMP and PCX files are refused outright.

#include "reader_fixture.h"

#include "image_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const unsigned char teal[] = {20, 160, 150};
const unsigned char grey[] = {128};
// JPEG is lossy: a flat colour at the best quality comes back within this of what went in.
const int jpeg_tolerance = 3;

// The width and height in a JPEG's baseline frame header set to `width` x `height`.
std::vector<unsigned char> with_jpeg_size(std::vector<unsigned char> jpeg, uint16_t width, uint16_t height)
{
	for (size_t i = 0; i + 9 < jpeg.size(); ++i)
		if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0)
		{
			jpeg[i + 5] = height >> 8, jpeg[i + 6] = height & 0xff;
			jpeg[i + 7] = width >> 8, jpeg[i + 8] = width & 0xff;
			return jpeg;
		}
	ADD_FAILURE() << "no baseline frame header";
	return jpeg;
}

struct Good_Jpeg
{
	const char *name;
	const char *file;
	int components;
	const unsigned char *colour;
	CL_Color expected;
};

class Jpeg_Reader_Good : public Reader_Fixture, public ::testing::WithParamInterface<Good_Jpeg> {};

TEST_P(Jpeg_Reader_Good, decodes_to_opaque_rgb)
{
	const Good_Jpeg &good = GetParam();
	CL_PixelBuffer image = load_image(write_bytes(good.file, flat_jpeg(16, 8, good.components, good.colour)));
	ASSERT_EQ(image.get_width(), 16);
	ASSERT_EQ(image.get_height(), 8);
	for (int y : {0, 7})
		for (int x : {0, 15})
		{
			const CL_Color pixel = image.get_pixel(x, y);
			EXPECT_NEAR(pixel.get_red(), good.expected.get_red(), jpeg_tolerance);
			EXPECT_NEAR(pixel.get_green(), good.expected.get_green(), jpeg_tolerance);
			EXPECT_NEAR(pixel.get_blue(), good.expected.get_blue(), jpeg_tolerance);
			EXPECT_EQ(pixel.get_alpha(), 255);
		}
}

INSTANTIATE_TEST_SUITE_P(Kinds, Jpeg_Reader_Good, ::testing::Values(
	Good_Jpeg{"rgb_jpg", "image.jpg", 3, teal, CL_Color(20, 160, 150)},
	Good_Jpeg{"rgb_jpeg", "image.jpeg", 3, teal, CL_Color(20, 160, 150)},
	Good_Jpeg{"grey", "image.jpg", 1, grey, CL_Color(128, 128, 128)}),
	[](const ::testing::TestParamInfo<Good_Jpeg> &info) { return info.param.name; });

struct Bad_Image
{
	const char *name;
	const char *file;
	std::vector<unsigned char> (*make)();
	const char *message; // after "Could not read the image '<file>': "; null: the decoder's words
	const char *type = ""; // the surface's format, empty: by the file's extension
};

class Image_Reader_Bad : public Reader_Fixture, public ::testing::WithParamInterface<Bad_Image> {};

// The SDK's readers end the process on each of these (libjpeg's exit, an assertion, an allocation
// of a negative int byte count); ours must throw instead.
TEST_P(Image_Reader_Bad, reports_a_bad_image_as_an_error)
{
	const Bad_Image &bad = GetParam();
	const std::string message = refusal([&] { load_image(write_bytes(bad.file, bad.make()), bad.type); });
	const std::string prefix = "Could not read the image '" + std::string(bad.file) + "': ";
	if (bad.message)
		EXPECT_EQ(message, prefix + bad.message);
	else
		EXPECT_TRUE(message.rfind(prefix, 0) == 0 && message.size() > prefix.size()) << message;
}

std::vector<unsigned char> good_jpeg()
{
	return flat_jpeg(16, 8, 3, teal);
}

INSTANTIATE_TEST_SUITE_P(Images, Image_Reader_Bad, ::testing::Values(
	Bad_Image{"jpeg_not_a_jpeg", "bad.jpg", [] { return std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'}; }, nullptr},
	Bad_Image{"jpeg_empty", "bad.jpg", [] { return std::vector<unsigned char>{}; }, nullptr},
	Bad_Image{"jpeg_cut_inside_its_header", "bad.jpeg", [] {
		auto jpeg = good_jpeg();
		jpeg.resize(40);
		return jpeg; }, nullptr},
	Bad_Image{"jpeg_byte_count_negative_in_an_int", "huge.jpg", [] { return with_jpeg_size(good_jpeg(), 30000, 30000); },
		"it is more than 8192 pixels wide or high"},
	Bad_Image{"targa_pixels_of_48_bits", "bad.tga", [] { return targa_file(2, 2, 2, 48, 0, 0, std::vector<unsigned char>(24)); },
		"pixels of 48 bits"},
	Bad_Image{"targa_indices_of_40_bits", "bad.tga", [] { return targa_file(1, 2, 2, 40, 2, 24, std::vector<unsigned char>(26)); },
		"colour indices of 40 bits"},
	Bad_Image{"targa_map_entries_of_40_bits", "bad.tga", [] {
		return targa_file(1, 2, 2, 8, 300, 40, std::vector<unsigned char>(1504)); }, "colour map entries of 40 bits"},
	Bad_Image{"targa_byte_count_negative_in_an_int", "huge.tga", [] { return targa_file(2, 30000, 30000, 24); },
		"it is more than 8192 pixels wide or high"},
	Bad_Image{"targa_without_pixels", "empty.tga", [] { return targa_file(2, 0, 2, 24); }, "it has no pixels"},
	Bad_Image{"targa_as_the_targa_format", "bad.tga", [] { return targa_file(2, 2, 2, 48, 0, 0, std::vector<unsigned char>(24)); },
		"pixels of 48 bits", "targa"},
	Bad_Image{"bmp", "bad.bmp", bmp_with_negative_width, "BMP images are not read by this game"},
	Bad_Image{"pcx", "bad.pcx", pcx_with_negative_width, "PCX images are not read by this game"}),
	[](const ::testing::TestParamInfo<Bad_Image> &info) { return info.param.name; });

struct Good_Targa
{
	const char *name;
	const char *type; // the surface's format, empty: by the file's extension
	std::vector<unsigned char> file;
};

class Targa_Reader_Good : public Reader_Fixture, public ::testing::WithParamInterface<Good_Targa> {};

// Each file holds the same 2 x 2 picture: red, green on top, blue, white below.
TEST_P(Targa_Reader_Good, reads_the_picture)
{
	CL_PixelBuffer image = load_image(write_bytes("image.tga", GetParam().file), GetParam().type);
	ASSERT_EQ(image.get_width(), 2);
	ASSERT_EQ(image.get_height(), 2);
	// As a surface takes it: converted to 8-bit RGBA (R, G, B, A in memory here).
	CL_PixelBuffer rgba(2, 2, 2 * 4, CL_PixelFormat::abgr8888);
	image.convert(rgba);
	rgba.lock();
	const unsigned char *bytes = static_cast<const unsigned char *>(rgba.get_data());
	const std::vector<unsigned char> rgb(bytes, bytes + 2 * 2 * 4);
	rgba.unlock();
	const unsigned char expected[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 2; ++x)
			for (int c = 0; c < 3; ++c)
				EXPECT_EQ(rgb[(y * 2 + x) * 4 + c], expected[y][x][c]) << "pixel " << x << "," << y << ", channel " << c;
}

// Targa stores blue, green, red, and rows bottom up unless the descriptor says top down.
std::vector<unsigned char> top_down_targa(std::vector<unsigned char> tga)
{
	tga[targa_descriptor] = targa_top_down;
	return tga;
}

INSTANTIATE_TEST_SUITE_P(Encodings, Targa_Reader_Good, ::testing::Values(
	Good_Targa{"true_colour_24_bits_bottom_up", "", targa_file(2, 2, 2, 24, 0, 0,
		{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0})},
	Good_Targa{"true_colour_32_bits_top_down", "", top_down_targa(targa_file(2, 2, 2, 32, 0, 0,
		{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}))},
	Good_Targa{"colour_mapped", "", top_down_targa(targa_file(1, 2, 2, 8, 4, 24,
		{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 1, 2, 3}))},
	Good_Targa{"run_length_true_colour", "", top_down_targa(targa_file(10, 2, 2, 24, 0, 0,
		{0x01, 0, 0, 255, 0, 255, 0, 0x00, 255, 0, 0, 0x00, 255, 255, 255}))},
	Good_Targa{"as_the_targa_format", "targa", targa_file(2, 2, 2, 24, 0, 0,
		{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0})}),
	[](const ::testing::TestParamInfo<Good_Targa> &info) { return info.param.name; });

} // namespace
