// RGBA picture in linear floats, composited with straight "over" blending.
#pragma once

#include "geometry.h"

#include <cstdint>
#include <vector>

struct color
{
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 1.0f;

	constexpr color() = default;
	constexpr color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

	color operator+(color o) const { return {r + o.r, g + o.g, b + o.b, a}; }
	color operator*(float s) const { return {r * s, g * s, b * s, a}; }
	color with_alpha(float alpha) const { return {r, g, b, alpha}; }
};

// Linear blend of every component, alpha included.
color mix(color a, color b, float t);

// Colour given as 0..255 web-style components, for palettes that read naturally.
constexpr color rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

class image
{
public:
	image(int width, int height, color fill = color(0, 0, 0, 0));

	int get_width() const { return width; }
	int get_height() const { return height; }

	const color &at(int x, int y) const { return pixels[y * width + x]; }
	color &at(int x, int y) { return pixels[y * width + x]; }

	// Lays `source` over the pixel, weighted by `coverage` (0..1).
	void blend(int x, int y, color source, float coverage = 1.0f);

	// Adds light to an opaque pixel (stars, glows); alpha is left alone.
	void add_light(int x, int y, color light, float amount);

	// 8-bit RGBA rows, top row first, straight (not premultiplied) alpha.
	std::vector<std::uint8_t> to_rgba8() const;

private:
	int width;
	int height;
	std::vector<color> pixels;
};
