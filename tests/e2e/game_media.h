#pragma once
// The media the generator packed into the data file, left beside it in the build, found by the
// resource names the game asks for.

#include "pixels.h"

#include <cstddef>
#include <string>

// The collision outline file as the generator writes it: magic (4), version (1), width and height
// (4 + 4), the enclosing disc (3 floats), then the contour count; after it each contour's point
// count and its points as pairs of floats.
const size_t outline_contour_count_offset = 4 + 1 + 4 + 4 + 3 * 4;  // 25
const size_t outline_first_point_count_offset = outline_contour_count_offset + 4;
const size_t outline_first_point_offset = outline_first_point_count_offset + 4;

// The description, resources.xml, as text.
std::string media_resources();

// The full path of the file a resource names (the first file of a sprite's frames).
std::string media_file(const char *resource_id);

// The picture a resource names; throws std::runtime_error when it cannot be read.
rgb_image media_picture(const char *resource_id);
