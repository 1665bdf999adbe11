#pragma once
// Whole numbers stored low byte first, as the file formats the SDK reads keep them.

#include <cstddef>
#include <cstdint>
#include <vector>

// The `size`-byte number (at most 4) at `at`; the caller has made sure the bytes are there.
inline uint32_t little_endian(const std::vector<unsigned char> &bytes, size_t at, size_t size)
{
	uint32_t value = 0;
	for (size_t i = size; i-- > 0;)
		value = value << 8 | bytes[at + i];
	return value;
}
