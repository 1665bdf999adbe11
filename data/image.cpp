/*
 * Implements the colour mix and the image's pixel store: straight-alpha over-compositing, additive
 * light that leaves alpha alone, and conversion to 8-bit RGBA bytes.
 */
#include "image.h"

#include <cmath>

color mix(color a, color b, float t)
{
	return {::mix(a.r, b.r, t), ::mix(a.g, b.g, t), ::mix(a.b, b.b, t), ::mix(a.a, b.a, t)};
}

image::image(int width, int height, color fill)
: width(width), height(height), pixels(static_cast<std::size_t>(width) * height, fill)
{
}

void image::blend(int x, int y, color source, float coverage)
{
	// Writes outside the image are silently dropped, so painters may splat across its edges.
	if (x < 0 || y < 0 || x >= width || y >= height)
		return;
	float src_alpha = clamp01(source.a * coverage);
	if (src_alpha <= 0.0f)
		return;

	color &dest = at(x, y);
	// For example, a source at alpha 0.5 over a destination at alpha 0.5 gives 0.75. The
	// destination colour then weighs 0.25, so each channel becomes (source * 0.5 + dest * 0.25) /
	// 0.75.
	float out_alpha = src_alpha + dest.a * (1.0f - src_alpha);
	// Both alphas are zero, so the result is fully transparent black rather than a division by
	// zero.
	if (out_alpha <= 0.0f)
	{
		dest = color(0, 0, 0, 0);
		return;
	}
	float dest_weight = dest.a * (1.0f - src_alpha);
	dest.r = (source.r * src_alpha + dest.r * dest_weight) / out_alpha;
	dest.g = (source.g * src_alpha + dest.g * dest_weight) / out_alpha;
	dest.b = (source.b * src_alpha + dest.b * dest_weight) / out_alpha;
	dest.a = out_alpha;
}

void image::add_light(int x, int y, color light, float amount)
{
	if (x < 0 || y < 0 || x >= width || y >= height || amount <= 0.0f)
		return;
	color &dest = at(x, y);
	// Channels may exceed 1 here; to_rgba8 clamps them when converting.
	dest.r += light.r * amount;
	dest.g += light.g * amount;
	dest.b += light.b * amount;
}

namespace
{
std::uint8_t to_byte(float v)
{
	// The value is clamped to 0..1 and then rounded, so 0.5 becomes 128.
	return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}
}

std::vector<std::uint8_t> image::to_rgba8() const
{
	std::vector<std::uint8_t> bytes;
	bytes.reserve(pixels.size() * 4);
	for (const color &c : pixels)
	{
		// Fully transparent pixels carry no colour, which keeps the files tidy.
		bool invisible = to_byte(c.a) == 0;
		bytes.push_back(invisible ? 0 : to_byte(c.r));
		bytes.push_back(invisible ? 0 : to_byte(c.g));
		bytes.push_back(invisible ? 0 : to_byte(c.b));
		bytes.push_back(to_byte(c.a));
	}
	return bytes;
}
