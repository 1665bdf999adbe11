/*
 * Walks a collision outline file in the SDK's order: magic, version, width, height, enclosing
 * disc, contour count, then each contour's point count and its points. A short read or a wrong
 * magic or version gives an empty fault, left to the SDK. Otherwise it names the first non-finite
 * disc value or point, too many contours or points, or an outline without points.
 */
#include "platform/data_check/outline_check.h"
#include "platform/little_endian.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
	const uint32_t outline_magic = 0x16082004;
	const unsigned char outline_version = 1;

	// The fields in the order the SDK reads them; `ended` once a read would pass the end.
	class outline_reader
	{
	public:
		explicit outline_reader(const std::vector<unsigned char> &bytes) : bytes(bytes) {}

		uint32_t u32()
		{
			// `at` never passes the size, so the subtraction cannot wrap; once `ended`, every
			// later read gives 0.
			if (bytes.size() - at < 4 || ended)
			{
				ended = true;
				return 0;
			}
			const uint32_t value = little_endian(bytes, at, 4);
			at += 4;
			return value;
		}
		unsigned char u8()
		{
			if (bytes.size() - at < 1 || ended)
			{
				ended = true;
				return 0;
			}
			return bytes[at++];
		}
		float f32()
		{
			const uint32_t bits = u32();
			float value;
			// memcpy moves the bits into the float without a pointer cast.
			std::memcpy(&value, &bits, sizeof value);
			return value;
		}

		bool ended = false;

	private:
		const std::vector<unsigned char> &bytes;
		size_t at = 0;
	};
}

std::string outline_fault(const std::vector<unsigned char> &bytes)
{
	outline_reader in(bytes);
	const uint32_t magic = in.u32();
	const unsigned char version = in.u8();
	if (in.ended || magic != outline_magic || version != outline_version)
		return "";
	in.u32();  // width
	in.u32();  // height
	const float disc_x = in.f32();
	const float disc_y = in.f32();
	const float disc_radius = in.f32();
	// The SDK counts in signed ints: a count past 2^31 is no contour at all.
	const int32_t contours = static_cast<int32_t>(in.u32());
	if (in.ended)
		return "";
	if (!std::isfinite(disc_x) || !std::isfinite(disc_y) || !std::isfinite(disc_radius))
		return "an enclosing disc that is not a finite number";
	// A negative count skips the loop below and ends at "no contour with points".
	if (contours > static_cast<int32_t>(most_outline_contours))
		return std::to_string(contours) + " contours (at most " + std::to_string(most_outline_contours) + ")";

	uint32_t total_points = 0;
	for (int32_t c = 0; c < contours; ++c)
	{
		const int32_t points = static_cast<int32_t>(in.u32());
		if (in.ended)
			return "";
		if (points > 0)
		{
			// Compares against the room left so the sum cannot overflow: with 1000 points so far,
			// a count of 30 exceeds 24 and is refused.
			if (static_cast<uint32_t>(points) > most_outline_points - total_points)
				return "more than " + std::to_string(most_outline_points) + " points";
			total_points += points;
		}
		for (int32_t p = 0; p < points; ++p)
		{
			const float x = in.f32();
			const float y = in.f32();
			if (in.ended)
				return "";
			if (!std::isfinite(x) || !std::isfinite(y))
				return "a point that is not a finite number";
		}
	}
	// True for zero contours or contours that are all empty.
	if (total_points == 0)
		return "no contour with points";
	return "";
}
