/*
 * Names why an image's size is unusable, or gives null when both sides are 1 to max_image_side.
 */
#include "platform/image_size.h"

#include <string>

const char *image_size_fault(unsigned long width, unsigned long height)
{
	// Static, so the returned pointer outlives the call.
	static const std::string too_large = "it is more than " + std::to_string(max_image_side) + " pixels wide or high";
	if (width == 0 || height == 0)
		return "it has no pixels";
	if (width > max_image_side || height > max_image_side)
		return too_large.c_str();
	return nullptr;
}
