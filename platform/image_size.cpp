#include "platform/image_size.h"

const char *image_size_fault(unsigned long width, unsigned long height)
{
	if (width == 0 || height == 0)
		return "it has no pixels";
	if (width > max_image_side || height > max_image_side)
		return "it is more than 8192 pixels wide or high";
	return nullptr;
}
