/*
 * Builds image files in memory, byte by byte, for feeding to image readers. The PNG and Targa
 * builders write headers from their arguments, so a test can declare any size or type. The JPEG
 * comes from libjpeg's encoder writing to memory. The BMP and PCX builders return fixed headers
 * whose size fields disagree. None of these functions keep state between calls.
 */
#include "image_files.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <jpeglib.h>
#include <zlib.h>

std::vector<unsigned char> png_header_only(uint32_t width, uint32_t height)
{
	std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	// Writes big-endian, as PNG wants; for example, 0x00000100 goes out as 0, 0, 1, 0.
	auto put_u32 = [](std::vector<unsigned char> &out, uint32_t value) {
		for (int shift = 24; shift >= 0; shift -= 8)
			out.push_back(static_cast<unsigned char>(value >> shift));
	};
	auto put_chunk = [&](const char *type, const std::vector<unsigned char> &data) {
		put_u32(png, static_cast<uint32_t>(data.size()));
		// The CRC covers the chunk type and data but not the length, so it starts just after the
		// length is written.
		const size_t start = png.size();
		png.insert(png.end(), type, type + 4);
		png.insert(png.end(), data.begin(), data.end());
		put_u32(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
	};
	const unsigned char bit_depth = 8, rgba_colour_type = 6;
	std::vector<unsigned char> header;
	put_u32(header, width);
	put_u32(header, height);
	// After bit depth and colour type come compression, filter and interlace methods, all 0.
	header.insert(header.end(), {bit_depth, rgba_colour_type, 0, 0, 0});
	put_chunk("IHDR", header);
	// The data chunk is empty, so a reader fails only once it tries to inflate pixels.
	put_chunk("IDAT", {});
	put_chunk("IEND", {});
	return png;
}

std::vector<unsigned char> flat_jpeg(int width, int height, int components, const unsigned char *colour)
{
	jpeg_compress_struct jpeg;
	jpeg_error_mgr errors;
	jpeg.err = jpeg_std_error(&errors);
	jpeg_create_compress(&jpeg);
	unsigned char *out = nullptr;
	unsigned long out_size = 0;
	// libjpeg allocates `out` with malloc and grows it as needed; it is copied and freed below.
	jpeg_mem_dest(&jpeg, &out, &out_size);
	jpeg.image_width = width;
	jpeg.image_height = height;
	jpeg.input_components = components;
	// in_color_space must be set before jpeg_set_defaults, which reads it to choose the defaults.
	jpeg.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
	jpeg_set_defaults(&jpeg);
	const int best_quality = 100;
	jpeg_set_quality(&jpeg, best_quality, TRUE);
	jpeg_start_compress(&jpeg, TRUE);
	// One row is built and written for every scanline; for 3 components and width 2 it holds r, g,
	// b, r, g, b.
	std::vector<unsigned char> row(static_cast<size_t>(width) * components);
	for (size_t i = 0; i < row.size(); ++i)
		row[i] = colour[i % components];
	while (jpeg.next_scanline < jpeg.image_height)
	{
		JSAMPROW rows[] = {row.data()};
		jpeg_write_scanlines(&jpeg, rows, 1);
	}
	jpeg_finish_compress(&jpeg);
	jpeg_destroy_compress(&jpeg);
	std::vector<unsigned char> bytes(out, out + out_size);
	std::free(out);
	return bytes;
}

std::vector<unsigned char> targa_file(unsigned type, unsigned width, unsigned height, unsigned pixel_bits,
	unsigned map_length, unsigned map_entry_bits, const std::vector<unsigned char> &data)
{
	auto byte = [](unsigned value) { return static_cast<unsigned char>(value & 0xff); };
	// The 16-bit fields are little-endian and masked to 8 bits, so 300 is written as 44, 1 and
	// anything above 65535 wraps. The descriptor byte stays 0, meaning rows run bottom up.
	const unsigned char header[] = {0, byte(map_length ? 1 : 0), byte(type), 0, 0, byte(map_length),
		byte(map_length >> 8), byte(map_entry_bits), 0, 0, 0, 0, byte(width), byte(width >> 8), byte(height),
		byte(height >> 8), byte(pixel_bits), 0};
	std::vector<unsigned char> tga;
	tga.reserve(sizeof header + data.size());
	tga.insert(tga.end(), std::begin(header), std::end(header));
	tga.insert(tga.end(), data.begin(), data.end());
	return tga;
}

std::vector<unsigned char> bmp_with_negative_width()
{
	// File header (14 bytes: "BM", size, reserved, pixel offset), then the 40-byte info header:
	// its size, width -100000, height 1, 1 plane, 24 bits, no compression.
	std::vector<unsigned char> bmp = {'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
		0x60, 0x79, 0xfe, 0xff, 1, 0, 0, 0, 1, 0, 24, 0};
	// The added bytes are zeros, which pads the file to the 66 bytes that its size field declares.
	bmp.resize(54 + 12);
	return bmp;
}

std::vector<unsigned char> pcx_with_negative_width()
{
	// Maker 10, version 5, run-length coded, 8 bits a plane, left edge 100, right edge 0; three
	// planes of 4 bytes a line.
	std::vector<unsigned char> pcx = {10, 5, 1, 8, 100, 0, 0, 0, 0, 0, 0, 0};
	// The zero-filled 128-byte header is followed by 16 zero bytes of image data.
	pcx.resize(128 + 16);
	const size_t planes = 65, bytes_per_line = 66;
	pcx[planes] = 3;
	pcx[bytes_per_line] = 4;
	return pcx;
}
