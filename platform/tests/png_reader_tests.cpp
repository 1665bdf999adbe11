#include "platform/png_reader.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Decoding needs the display module's image readers but no window.
class Png_Reader : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setup_core = new CL_SetupCore;
		setup_display = new CL_SetupDisplay;
		install_safe_png_reader();
	}
	static void TearDownTestSuite()
	{
		delete setup_display;
		delete setup_core;
	}

	void SetUp() override
	{
		char pattern[] = "/tmp/png_reader_XXXXXX";
		dir = mkdtemp(pattern);
		files.reset(CL_InputSourceProvider::create_file_provider(dir));
	}
	void TearDown() override
	{
		std::system(("rm -rf '" + dir + "'").c_str());
	}

	std::string write_png(const std::string &name, png_uint_32 format, int width, int height,
		const std::vector<unsigned char> &pixels)
	{
		png_image image{};
		image.version = PNG_IMAGE_VERSION;
		image.width = width;
		image.height = height;
		image.format = format;
		const std::string path = dir + "/" + name;
		EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
		return name;
	}
	std::vector<unsigned char> bytes_of(const std::string &name)
	{
		std::ifstream in(dir + "/" + name, std::ios::binary);
		return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	}
	void write_bytes(const std::string &name, const std::vector<unsigned char> &bytes)
	{
		std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
	}
	CL_PixelBuffer load(const std::string &name)
	{
		return CL_ProviderFactory::load(name, "", files.get());
	}

	static CL_SetupCore *setup_core;
	static CL_SetupDisplay *setup_display;
	std::string dir;
	std::unique_ptr<CL_InputSourceProvider> files;
};

CL_SetupCore *Png_Reader::setup_core = nullptr;
CL_SetupDisplay *Png_Reader::setup_display = nullptr;

struct Layout
{
	const char *name;
	png_uint_32 format;
	std::vector<unsigned char> pixels; // 2 x 1
	CL_Color left, right;
};

class Png_Reader_Layouts : public Png_Reader, public ::testing::WithParamInterface<Layout> {};

TEST_P(Png_Reader_Layouts, decodes_to_rgba)
{
	const Layout &layout = GetParam();
	CL_PixelBuffer image = load(write_png("image.png", layout.format, 2, 1, layout.pixels));
	ASSERT_EQ(image.get_width(), 2);
	ASSERT_EQ(image.get_height(), 1);
	image.lock();
	const CL_Color left = image.get_pixel(0, 0), right = image.get_pixel(1, 0);
	image.unlock();
	EXPECT_EQ(left.color, layout.left.color);
	EXPECT_EQ(right.color, layout.right.color);
}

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
	std::vector<unsigned char> pixels(64 * 64 * 4);
	for (size_t i = 0; i < pixels.size(); ++i)
		pixels[i] = static_cast<unsigned char>(i * 7);
	write_png("good.png", PNG_FORMAT_RGBA, 64, 64, pixels);
	write_bytes("bad.png", GetParam().spoil(bytes_of("good.png")));

	try
	{
		load("bad.png");
		FAIL() << "a damaged image loaded";
	}
	catch (const CL_Error &error)
	{
		EXPECT_EQ(error.message.rfind("Could not read the image 'bad.png': ", 0), 0u) << error.message;
	}
}

INSTANTIATE_TEST_SUITE_P(Damages, Png_Reader_Damage, ::testing::Values(
	Damage{"truncated", [](std::vector<unsigned char> b) { b.resize(b.size() / 2); return b; }},
	Damage{"scrambled_pixel_data", [](std::vector<unsigned char> b) {
		for (size_t i = 60; i < b.size() - 20; ++i) b[i] ^= 0x5a;
		return b; }},
	Damage{"not_a_png", [](std::vector<unsigned char>) { return std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'}; }},
	Damage{"empty", [](std::vector<unsigned char>) { return std::vector<unsigned char>{}; }}),
	[](const ::testing::TestParamInfo<Damage> &info) { return info.param.name; });

} // namespace
