// make_volbex_data: paints, synthesizes and packs everything the game shows
// and plays into volbex.dat, and leaves each file beside it for tests to read.
//
// usage: make_volbex_data <media directory> <data file>

#include "art.h"
#include "collision_outlines.h"
#include "outline_file.h"
#include "png_file.h"
#include "resources_xml.h"
#include "sound_pitches.h"
#include "sound_synthesis.h"
#include "wav_file.h"
#include "zip_packer.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// Every resource is listed under this one section, so the game looks each one up as Game/<name>.
const std::string resource_section = "Game";
const std::string resources_file_name = "resources.xml";
// Delay between alien animation frames. Because it is above zero, the XML writer emits an
// animation element for the alien sprite.
constexpr int alien_frame_delay_ms = 150;

// True only for names longer than the suffix that end in ".png". The check is case-sensitive, so
// "X.PNG" would be flagged for deflate.
bool is_png(const std::string &file_name)
{
	return file_name.size() > 4 && file_name.compare(file_name.size() - 4, 4, ".png") == 0;
}

// Keeps the bytes to pack and the resource list in step: add appends one file and one single-file
// resource together.
struct data_set
{
	std::vector<packed_file> files;
	std::vector<resource_entry> resources;

	void add(const std::string &type, const std::string &name, const std::string &file_name, std::vector<std::uint8_t> bytes)
	{
		// PNG data is flagged as already compressed, so the zip packer stores it rather than
		// deflating it again.
		files.push_back({file_name, std::move(bytes), is_png(file_name)});
		resources.push_back({type, name, {file_name}, {}});
	}
};

data_set build_data_set()
{
	data_set data;
	data.add("sprite", "paddle1", "paddle1.png", encode_png(paint_paddle()));
	data.add("surface", "bgsurface", "bgsurface.png", encode_png(paint_background()));
	data.add("sprite", "ball1", "ball1.png", encode_png(paint_ball()));
	data.add("sample", "bumpsound", "bumpsound.wav", encode_wav(synthesize_bump(), sound_sample_rate_hz));
	data.add("sample", "losesound", "losesound.wav", encode_wav(synthesize_lose(), sound_sample_rate_hz));
	data.add("sample", "tinksound", "tinksound.wav", encode_wav(synthesize_tink(), sound_sample_rate_hz));
	data.add("collisionoutline", "aliencollision", "aliencollision.out", encode_outline(make_alien_outline()));
	data.add("collisionoutline", "ballcollision", "ballcollision.out", encode_outline(make_ball_outline()));

	// The alien is a multi-frame sprite, so its entry is built by hand. It gets one PNG per
	// painted frame, named alien1_0.png, alien1_1.png and so on, listed in frame order under one
	// looping resource.
	resource_entry alien{"sprite", "alien1", {}, {alien_frame_delay_ms, true}};
	std::vector<image> frames = paint_alien_frames();
	for (std::size_t i = 0; i < frames.size(); ++i)
	{
		std::string file_name = "alien1_" + std::to_string(i) + ".png";
		data.files.push_back({file_name, encode_png(frames[i]), true});
		alien.files.push_back(file_name);
	}
	data.resources.push_back(alien);

	// The XML is written last because it must list every resource, including the alien frames.
	std::string xml = write_resources_xml(resource_section, data.resources);
	// Inserted at the front so resources.xml is the first file written and packed. It is text, so
	// it is left for deflate.
	data.files.insert(data.files.begin(), {resources_file_name, std::vector<std::uint8_t>(xml.begin(), xml.end()), false});
	return data;
}

void write_file(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	if (!out)
		throw std::runtime_error("cannot write " + path.string());
}
}

int main(int argc, char **argv)
{
	// Exit code 2 means wrong usage, 1 means anything thrown while building or writing, and 0
	// means success.
	if (argc != 3)
	{
		std::cerr << "usage: " << argv[0] << " <media directory> <data file>\n";
		return 2;
	}
	try
	{
		std::filesystem::path media_dir = argv[1];
		std::filesystem::create_directories(media_dir);
		data_set data = build_data_set();
		// Loose copies are written before the archive. If any of them fails, the exception skips
		// write_zip, so no archive is made.
		for (const packed_file &file : data.files)
			write_file(media_dir / file.name, file.bytes);
		write_zip(argv[2], data.files);
	}
	catch (const std::exception &error)
	{
		std::cerr << argv[0] << ": " << error.what() << "\n";
		return 1;
	}
	return 0;
}
