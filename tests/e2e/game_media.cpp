/*
 * Resolves resource ids to media files by rereading resources.xml from the media directory on each
 * call, then loads pictures as PNG.
 */
#include "game_media.h"

#include "data_file.h"
#include "game_paths.h"

#include <stdexcept>

std::string media_resources()
{
	return read_file(std::string(game_paths::media_dir) + "/resources.xml");
}

std::string media_file(const char *resource_id)
{
	// The path comes from the resource's file attribute, or a nested element's, taken relative to
	// the media directory.
	return std::string(game_paths::media_dir) + "/" + resource_attribute(media_resources(), resource_id, "file");
}

rgb_image media_picture(const char *resource_id)
{
	const std::string file = media_file(resource_id);
	auto image = load_png(file);
	if (!image)
		throw std::runtime_error(std::string("cannot read the picture of ") + resource_id + ": " + file);
	return *image;
}
