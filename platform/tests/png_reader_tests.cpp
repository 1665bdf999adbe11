/*
 * Writes small PNG files with libpng's simplified writer into the fixture's scratch folder, then
 * loads them back through the SDK's provider factory with the game's readers installed.
 * Parameterised suites check three things: that each pixel layout decodes to the expected RGBA
 * colours, that damaged files raise a CL_Error naming the file, and that images larger than 8192
 * pixels on either side are refused. A final test reads images exactly at that limit. Each helper
 * returns the file name, so a write can be passed straight into a load.
 */
#include "reader_fixture.h"

#include "image_files.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class Png_Reader : public Reader_Fixture
{
protected:
	// Records a failed write with EXPECT rather than ASSERT, since gtest's fatal assertions work
	// only in void functions; the load that follows then fails on its own.
	std::string write_png(const std::string &name, png_uint_32 format, int width, int height,
		const std::vector<unsigned char> &pixels)
	{
		png_image image{};
		image.version = PNG_IMAGE_VERSION;
		image.width = width;
		image.height = height;
		image.format = format;
		// The row stride of 0 lets libpng derive it from the width and the format, and the null
		// colormap suits these non-colormapped formats.
		EXPECT_TRUE(png_image_write_to_file(&image, path_of(name).c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
		return name;
	}
};

struct Layout
{
	const char *name;
	png_uint_32 format;
	// Byte count follows the format: RGBA takes 8 bytes, RGB 6 and grey 2.
	std::vector<unsigned char> pixels; // 2 x 1
	CL_Color left, right;
};

class Png_Reader_Layouts : public Png_Reader, public ::testing::WithParamInterface<Layout> {};

TEST_P(Png_Reader_Layouts, decodes_to_rgba)
{
	const Layout &layout = GetParam();
	CL_PixelBuffer image = load_image(write_png("image.png", layout.format, 2, 1, layout.pixels));
	ASSERT_EQ(image.get_width(), 2);
	ASSERT_EQ(image.get_height(), 1);
	image.lock();
	const CL_Color left = image.get_pixel(0, 0), right = image.get_pixel(1, 0);
	image.unlock();
	EXPECT_EQ(left.color, layout.left.color);
	EXPECT_EQ(right.color, layout.right.color);
}

// Formats without alpha must come back opaque, and grey spreads over all three channels: 128
// becomes (128, 128, 128, 255).
INSTANTIATE_TEST_SUITE_P(Formats, Png_Reader_Layouts, ::testing::Values(
	Layout{"rgba", PNG_FORMAT_RGBA, {255, 0, 0, 255, 10, 20, 30, 40}, CL_Color(255, 0, 0, 255), CL_Color(10, 20, 30, 40)},
	Layout{"rgb_is_opaque", PNG_FORMAT_RGB, {1, 2, 3, 200, 100, 50}, CL_Color(1, 2, 3, 255), CL_Color(200, 100, 50, 255)},
	Layout{"grey", PNG_FORMAT_GRAY, {0, 128}, CL_Color(0, 0, 0, 255), CL_Color(128, 128, 128, 255)}),
	[](const ::testing::TestParamInfo<Layout> &info) { return info.param.name; });

struct Damage
{
	const char *name;
	std::vector<unsigned char> (*spoil)(std::vector<unsigned char>);
};

class Png_Reader_Damage : public Png_Reader, public ::testing::WithParamInterface<Damage> {};

// The SDK's own reader aborts the process on each of these; ours must throw instead.
TEST_P(Png_Reader_Damage, reports_a_damaged_image_as_an_error)
{
	// Bytes cycle through i * 7, so the image has varied pixel data rather than one flat colour to
	// damage.
	std::vector<unsigned char> pixels(64 * 64 * 4);
	for (size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = static_cast<unsigned char>(i * 7);
	write_png("good.png", PNG_FORMAT_RGBA, 64, 64, pixels);
	write_bytes("bad.png", GetParam().spoil(bytes_of("good.png")));

	const std::string message = refusal([&] { load_image("bad.png"); });
	// rfind at position 0 only matches at the start, so this checks the prefix and accepts any
	// detail after it.
	EXPECT_EQ(message.rfind("Could not read the image 'bad.png': ", 0), 0u) << message;
}

INSTANTIATE_TEST_SUITE_P(Damages, Png_Reader_Damage, ::testing::Values(
	Damage{"truncated", [](std::vector<unsigned char> b) { b.resize(b.size() / 2); return b; }},
	Damage{"scrambled_pixel_data", [](std::vector<unsigned char> b) {
		// Starts at byte 60, past the 8-byte signature and 25-byte IHDR chunk, and stops 20 bytes
		// short of the end, so the header still parses and the damage falls in the data.
		for (size_t i = 60; i < b.size() - 20; ++i) b[i] ^= 0x5a;
		return b; }},
	Damage{"not_a_png", [](std::vector<unsigned char>) { return std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'}; }},
	Damage{"empty", [](std::vector<unsigned char>) { return std::vector<unsigned char>{}; }}),
	[](const ::testing::TestParamInfo<Damage> &info) { return info.param.name; });

struct Image_Size
{
	const char *name;
	uint32_t width, height;
};

class Png_Reader_Sizes : public Png_Reader, public ::testing::WithParamInterface<Image_Size> {};

// Refused before the pixels are allocated: beyond the limit the SDK's int byte counts overflow
// (30000 x 30000 turns negative and the allocation aborts the process; 65536 x 65536 wraps to 0
// and the rows are written past it), and up to it every image keeps clear of that.
TEST_P(Png_Reader_Sizes, refuses_an_image_over_the_size_limit)
{
	const Image_Size &size = GetParam();
	EXPECT_EQ(refusal([&] { load_image(write_bytes("huge.png", png_header_only(size.width, size.height))); }),
		"Could not read the image 'huge.png': it is more than 8192 pixels wide or high");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Png_Reader_Sizes, ::testing::Values(
	Image_Size{"one_too_wide", 8193, 1},
	Image_Size{"one_too_high", 1, 8193},
	Image_Size{"byte_count_negative_in_an_int", 30000, 30000},
	Image_Size{"byte_count_wrapping_to_zero", 65536, 65536}),
	[](const ::testing::TestParamInfo<Image_Size> &info) { return info.param.name; });

TEST_F(Png_Reader, reads_images_at_the_size_limit)
{
	// Each image sits exactly at the 8192 limit on one axis, one pixel inside the sizes refused
	// above.
	for (const Image_Size size : {Image_Size{"widest", 8192, 2}, Image_Size{"highest", 2, 8192}})
	{
		// The size_t cast keeps the product out of 32-bit arithmetic; 8192 * 2 * 4 gives 65536
		// bytes.
		std::vector<unsigned char> pixels(size_t(size.width) * size.height * 4, 0x80);
		pixels[pixels.size() - 4] = 0x11; // the last pixel's red: the last row was read
		CL_PixelBuffer image = load_image(write_png("edge.png", PNG_FORMAT_RGBA, size.width, size.height, pixels));
		EXPECT_EQ(image.get_width(), int(size.width)) << size.name;
		EXPECT_EQ(image.get_height(), int(size.height)) << size.name;
		EXPECT_EQ(image.get_pixel(size.width - 1, size.height - 1).get_red(), 0x11) << size.name;
	}
}

} // namespace
