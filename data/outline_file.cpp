/*
 * Serialises a collision shape as flat little-endian fields: magic, a version byte, width and
 * height, the disc's centre and radius, then a contour count and, for each contour, its point
 * count and x,y pairs. Floats go out as their raw bit pattern through put_u32.
 */
#include "outline_file.h"
#include "little_endian.h"

#include <cstring>

namespace
{
void put_float(std::vector<std::uint8_t> &out, float v)
{
	std::uint32_t bits;
	std::memcpy(&bits, &v, sizeof bits);
	put_u32(out, bits);
}
}

std::vector<std::uint8_t> encode_outline(const collision_shape &shape)
{
	std::vector<std::uint8_t> out;
	put_u32(out, outline_file_magic);
	out.push_back(outline_file_version);
	put_u32(out, static_cast<std::uint32_t>(shape.width));
	put_u32(out, static_cast<std::uint32_t>(shape.height));
	put_float(out, shape.disc.centre.x);
	put_float(out, shape.disc.centre.y);
	put_float(out, shape.disc.radius);
	put_u32(out, static_cast<std::uint32_t>(shape.contours.size()));
	for (const auto &contour : shape.contours)
	{
		put_u32(out, static_cast<std::uint32_t>(contour.size()));
		for (vec2 point : contour)
		{
			put_float(out, point.x);
			put_float(out, point.y);
		}
	}
	return out;
}
