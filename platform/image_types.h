#pragma once
// The game's image readers take the SDK's places in its table of image types, by extension.

#include <ClanLib/core.h>
#include <ClanLib/display.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Installs all of them: the PNG, JPEG and Targa readers and the refusals of BMP and PCX. Call it
// once, after CL_SetupDisplay has registered the SDK's own.
void install_safe_image_readers();

using Image_Read = std::function<CL_PixelBuffer(const std::string &filename, CL_InputSourceProvider *provider)>;
using Image_Write =
	std::function<void(CL_PixelBuffer buffer, const std::string &filename, CL_OutputSourceProvider *provider)>;

// Registers `read` and `write` under each of `extensions`, over whatever is registered there (the
// SDK's own after CL_SetupDisplay, or ours from an earlier call, so ours stay on top even if the
// SDK's display set-up ran again). The SDK's table points at them until the very end, so they
// are kept for the whole process.
void register_image_type(std::initializer_list<const char *> extensions, const Image_Read &read,
	const Image_Write &write);

// What a reader raises for an image it will not hand on.
CL_Error image_read_error(const std::string &filename, const std::string &fault);

// Decodes a whole image file into `image`; false, with `error` set, when it cannot.
using Image_Decode = bool (*)(const std::vector<unsigned char> &bytes, CL_PixelBuffer &image, std::string &error);

// A reader that reads the whole file and decodes it, raising image_read_error when that fails.
Image_Read whole_file_reader(Image_Decode decode);
