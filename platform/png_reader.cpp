#include "platform/png_reader.h"
#include "platform/image_size.h"
#include "platform/image_types.h"

#include <ClanLib/core.h>
#include <ClanLib/display.h>
#include <ClanLib/Display/Providers/png_provider.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Png_Bytes
{
	const std::vector<unsigned char> &bytes;
	size_t position;
};

void read_png_bytes(png_structp png, png_bytep out, png_size_t length)
{
	Png_Bytes *source = static_cast<Png_Bytes *>(png_get_io_ptr(png));
	if (source->bytes.size() - source->position < length)
		png_error(png, "the image ends early");
	std::memcpy(out, source->bytes.data() + source->position, length);
	source->position += length;
}

void on_png_error(png_structp png, png_const_charp message)
{
	*static_cast<std::string *>(png_get_error_ptr(png)) = message;
	png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp)
{
}

// Decodes any PNG into 8-bit RGBA rows. Returns false with `error` set when libpng gives up.
// Only plain data lives in this frame past setjmp, so the long jump skips no destructor.
bool decode_png(const std::vector<unsigned char> &bytes, CL_PixelBuffer &image, std::string &error)
{
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
	if (!png)
	{
		error = "out of memory";
		return false;
	}
	png_infop info = png_create_info_struct(png);
	Png_Bytes source{bytes, 0};
	png_bytep *volatile rows = nullptr;

	if (setjmp(png_jmpbuf(png)))
	{
		delete[] rows;
		png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
		return false;
	}
	if (!info)
		png_error(png, "out of memory");

	png_set_read_fn(png, &source, read_png_bytes);
	png_read_info(png, info);
	// Before anything is allocated for the pixels.
	if (const char *fault = image_size_fault(png_get_image_width(png, info), png_get_image_height(png, info)))
		png_error(png, fault);
	png_set_expand(png);
	png_set_strip_16(png);
	png_set_gray_to_rgb(png);
	png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
	png_set_interlace_handling(png);
	png_read_update_info(png, info);

	const int width = static_cast<int>(png_get_image_width(png, info));
	const int height = static_cast<int>(png_get_image_height(png, info));
	const int pitch = width * 4;
	if (png_get_rowbytes(png, info) != static_cast<png_size_t>(pitch))
		png_error(png, "unexpected row layout");

	// R, G, B, A bytes in memory are the SDK's abgr8888 on this little-endian machine.
	image = CL_PixelBuffer(width, height, pitch, CL_PixelFormat::abgr8888);
	image.lock();
	unsigned char *pixels = static_cast<unsigned char *>(image.get_data());
	rows = new png_bytep[height];
	for (int y = 0; y < height; ++y)
		rows[y] = pixels + static_cast<size_t>(y) * pitch;
	png_read_image(png, rows);
	png_read_end(png, nullptr);
	image.unlock();

	delete[] rows;
	png_destroy_read_struct(&png, &info, nullptr);
	return true;
}

} // namespace

void install_safe_png_reader()
{
	register_image_type({"png"}, whole_file_reader(decode_png), CL_PNGProvider::save);
}
