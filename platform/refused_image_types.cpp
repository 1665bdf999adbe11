/*
 * Registers a reader and a writer for .bmp and .pcx that both throw a CL_Error naming the file and
 * the kind, so no such file reaches the SDK's own code.
 */
#include "platform/refused_image_types.h"
#include "platform/image_types.h"

#include <string>

namespace {

void refuse(const char *extension, const std::string &kind)
{
	register_image_type({extension},
		[kind](const std::string &filename, CL_InputSourceProvider *) -> CL_PixelBuffer {
			throw image_read_error(filename, kind + " images are not read by this game");
		},
		[kind](CL_PixelBuffer, const std::string &filename, CL_OutputSourceProvider *) {
			throw CL_Error("Could not write the image '" + filename + "': " + kind + " images are not written by this game");
		});
}

} // namespace

void install_refused_image_types()
{
	refuse("bmp", "BMP");
	refuse("pcx", "PCX");
}
