#include "field_background.h"

#include "data_file.h"
#include "game_paths.h"

#include <cstdlib>

namespace
{
	const char *const background_resource = "Game/bgsurface";
	const int blend_rounding = 2;  // half opacity rounds each channel either way
}

std::optional<rgb_image> load_background_picture()
{
	const std::string media = game_paths::media_dir;
	const std::string resources = read_file(media + "/resources.xml");
	return load_png(media + "/" + resource_attribute(resources, background_resource, "file"));
}

bool shows_field(const rgb &seen, const rgb &picture_pixel)
{
	return std::abs(seen.r - picture_pixel.r / 2) <= blend_rounding &&
		std::abs(seen.g - picture_pixel.g / 2) <= blend_rounding;
}
