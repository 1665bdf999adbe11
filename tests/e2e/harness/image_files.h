#pragma once
// Image files made byte by byte, good and bad, for the readers' tests and the bad data files.

#include <cstddef>
#include <cstdint>
#include <vector>

// A PNG of only its signature, its header chunk (8-bit RGBA), an empty data chunk and its end:
// all a reader sees of an image's size before it allocates anything.
std::vector<unsigned char> png_header_only(uint32_t width, uint32_t height);

// A JPEG of one flat colour at the best quality; `components` 3 (`colour` is R, G, B) or 1 (grey).
std::vector<unsigned char> flat_jpeg(int width, int height, int components, const unsigned char *colour);

// A Targa file: the 18-byte header, then `data` as it is. `type` 1 colour-mapped, 2 true colour,
// 9 and 10 their run-length kinds; a colour map is declared when `map_length` is not 0.
std::vector<unsigned char> targa_file(unsigned type, unsigned width, unsigned height, unsigned pixel_bits,
	unsigned map_length = 0, unsigned map_entry_bits = 0, const std::vector<unsigned char> &data = {});
// The offset of the descriptor byte in a Targa header, and its bit for rows stored top down.
const size_t targa_descriptor = 17;
const unsigned char targa_top_down = 0x20;

// A 24-bit BMP header whose width is negative, and a 24-bit PCX header whose right edge lies left
// of its left one: the SDK's readers turn either into a negative byte count.
std::vector<unsigned char> bmp_with_negative_width();
std::vector<unsigned char> pcx_with_negative_width();
