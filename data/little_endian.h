// Whole numbers appended to a file's bytes low byte first, as the SDK's readers take them.
#pragma once

#include <cstdint>
#include <vector>

inline void put_u16(std::vector<std::uint8_t> &out, std::uint16_t v)
{
	out.push_back(v & 0xff);
	out.push_back(v >> 8);
}

inline void put_u32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
	for (int shift = 0; shift < 32; shift += 8)
		out.push_back((v >> shift) & 0xff);
}
