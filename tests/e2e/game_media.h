#pragma once
// The media the generator packed into the data file, left beside it in the build, found by the
// resource names the game asks for.

#include "pixels.h"

#include <string>

// The description, resources.xml, as text.
std::string media_resources();

// The full path of the file a resource names (the first file of a sprite's frames).
std::string media_file(const char *resource_id);

// The picture a resource names; throws std::runtime_error when it cannot be read.
rgb_image media_picture(const char *resource_id);
