#include "field_background.h"

#include "game_media.h"

#include <cstdlib>

namespace
{
	const char *const background_resource = "Game/bgsurface";
	const int blend_rounding = 2;  // half opacity rounds each channel either way
	const int least_bright = 200;   // red and green, far above the field's half
}

std::optional<rgb_image> load_background_picture()
{
	return load_png(media_file(background_resource));
}

bool shows_field(const rgb &seen, const rgb &picture_pixel)
{
	return std::abs(seen.r - picture_pixel.r / 2) <= blend_rounding &&
		std::abs(seen.g - picture_pixel.g / 2) <= blend_rounding;
}

bool brighter_than_field(const rgb &seen)
{
	return seen.r >= least_bright && seen.g >= least_bright;
}
