#pragma once
// Image and sound files written into a scratch folder and read back through the SDK's factories,
// with the game's own readers installed over the SDK's. Reading needs the display and sound
// modules' readers but no window and no sound device.

#include "platform/image_types.h"
#include "platform/wav_reader.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>
#include <ClanLib/sound.h>
#include <ClanLib/Sound/SoundProviders/soundprovider_factory.h>
#include <ClanLib/Sound/soundprovider_session.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class Reader_Fixture : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		setup_core = new CL_SetupCore;
		setup_display = new CL_SetupDisplay;
		setup_sound = new CL_SetupSound;
		install_safe_image_readers();
		install_safe_wav_reader();
	}
	static void TearDownTestSuite()
	{
		delete setup_sound;
		delete setup_display;
		delete setup_core;
	}

	void SetUp() override
	{
		char pattern[] = "/tmp/reader_XXXXXX";
		dir = mkdtemp(pattern);
		files.reset(CL_InputSourceProvider::create_file_provider(dir));
	}
	void TearDown() override
	{
		std::system(("rm -rf '" + dir + "'").c_str());
	}

	std::string path_of(const std::string &name) const
	{
		return dir + "/" + name;
	}
	std::vector<unsigned char> bytes_of(const std::string &name) const
	{
		std::ifstream in(path_of(name), std::ios::binary);
		return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	}
	std::string write_bytes(const std::string &name, const std::vector<unsigned char> &bytes) const
	{
		std::ofstream(path_of(name), std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
		return name;
	}
	CL_PixelBuffer load_image(const std::string &name, const std::string &type = "")
	{
		return CL_ProviderFactory::load(name, type, files.get());
	}
	std::unique_ptr<CL_SoundProvider> load_sound(const std::string &name)
	{
		return std::unique_ptr<CL_SoundProvider>(CL_SoundProviderFactory::load(name, false, "", files.get()));
	}

	// The message of the CL_Error that `load` throws, or a failure when it throws none.
	template <typename Load> static std::string refusal(Load load)
	{
		try
		{
			load();
		}
		catch (const CL_Error &error)
		{
			return error.message;
		}
		ADD_FAILURE() << "the file was read";
		return "";
	}

	inline static CL_SetupCore *setup_core = nullptr;
	inline static CL_SetupDisplay *setup_display = nullptr;
	inline static CL_SetupSound *setup_sound = nullptr;
	std::string dir;
	std::unique_ptr<CL_InputSourceProvider> files;
};
