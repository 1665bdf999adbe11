/*
 * Encodes an image to PNG bytes in memory with libpng. The picture is converted to 8-bit RGBA, a
 * write callback appends every chunk libpng emits to a vector, and the rows are written one by one
 * at compression level 9.
 */
#include "png_file.h"

#include <png.h>

#include <stdexcept>

namespace
{
void append_to_buffer(png_structp png, png_bytep data, png_size_t length)
{
	auto *buffer = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
	buffer->insert(buffer->end(), data, data + length);
}

void flush_nothing(png_structp)
{
}
}

std::vector<std::uint8_t> encode_png(const image &picture)
{
	std::vector<std::uint8_t> encoded;
	std::vector<std::uint8_t> pixels = picture.to_rgba8();

	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (!png)
		throw std::runtime_error("png_create_write_struct failed");
	png_infop info = png_create_info_struct(png);
	// libpng reports errors by longjmp back to this point. Here the write structs are destroyed
	// and the failure becomes an exception; a null info struct takes the same path.
	if (!info || setjmp(png_jmpbuf(png)))
	{
		png_destroy_write_struct(&png, &info);
		throw std::runtime_error("libpng failed while encoding a picture");
	}

	png_set_write_fn(png, &encoded, append_to_buffer, flush_nothing);
	png_set_IHDR(png, info, picture.get_width(), picture.get_height(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_set_compression_level(png, 9);
	png_write_info(png, info);

	const std::size_t row_bytes = static_cast<std::size_t>(picture.get_width()) * 4;
	for (int y = 0; y < picture.get_height(); ++y)
		png_write_row(png, pixels.data() + row_bytes * y);

	png_write_end(png, info);
	png_destroy_write_struct(&png, &info);
	return encoded;
}
