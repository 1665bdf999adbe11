// The bat: a chrome capsule with glowing orange end caps and an amber light
// strip, bevelled so it reads as a solid object over the dark blue field.
#include "art.h"
#include "shapes.h"

#include <cmath>

namespace
{
constexpr float end_radius = paddle_height / 2.0f - 0.5f;
constexpr vec2 left_end(paddle_height / 2.0f, paddle_height / 2.0f);
constexpr vec2 right_end(paddle_width - paddle_height / 2.0f, paddle_height / 2.0f);
constexpr float cap_length = 13.0f;      // from each end of the bat
constexpr float groove_half_width = 0.7f;
constexpr float bevel_width = 3.0f;
constexpr float rim_width = 1.0f;

const color chrome_top = rgb8(246, 248, 255);
const color chrome_middle = rgb8(132, 140, 162);
const color chrome_bottom = rgb8(206, 212, 228);
const color cap_light = rgb8(255, 178, 92);
const color cap_dark = rgb8(214, 64, 22);
const color groove_colour = rgb8(58, 30, 36);
const color rim_colour = rgb8(36, 24, 40);
const color strip_colour = rgb8(255, 236, 150);

float bat_distance(vec2 p)
{
	return capsule_distance(p, left_end, right_end, end_radius);
}

// Chrome reflects a bright sky above and a dark horizon just below the middle.
color chrome_at(float y)
{
	float t = y / paddle_height;
	if (t < 0.55f)
		return mix(chrome_top, chrome_middle, smoothstep(0.1f, 0.55f, t));
	return mix(chrome_middle, chrome_bottom, smoothstep(0.55f, 0.95f, t));
}

color shade_bat(vec2 p, float distance)
{
	float from_end = std::min(p.x, paddle_width - p.x);
	bool on_cap = from_end < cap_length;

	color base;
	if (on_cap)
		base = mix(cap_light, cap_dark, smoothstep(0.2f, 0.95f, p.y / paddle_height));
	else
		base = chrome_at(p.y);

	// Bevel: the surface tilts outwards over the last few pixels of the edge.
	vec2 outward = field_gradient(bat_distance, p);
	float tilt = 1.0f - clamp01(-distance / bevel_width);
	vec3 normal = normalize(vec3(outward.x * tilt * 1.6f, outward.y * tilt * 1.6f, 1.0f));
	const vec3 light = normalize(vec3(-0.35f, -0.8f, 0.6f));
	float lit = dot(normal, light) / dot(vec3(0, 0, 1), light);
	color c = base * mix(0.55f, 1.15f, clamp01(lit * 0.75f));
	c = c + color(1, 1, 1) * (glossy_highlight(normal, light, 18.0f) * 0.35f);

	// Grooves that seat the caps on the body.
	float groove = std::fabs(from_end - cap_length);
	c = mix(c, groove_colour, (1.0f - smoothstep(groove_half_width - 0.5f, groove_half_width + 0.5f, groove)) * 0.85f);

	// Glowing strip across the middle of the body.
	float strip = rounded_box_distance(p, vec2(paddle_width / 2.0f, paddle_height / 2.0f), vec2(12.0f, 1.4f), 1.4f);
	c = mix(c, strip_colour, clamp01(0.5f - strip));
	c = c + strip_colour * (0.35f * std::exp(-std::max(0.0f, strip) * 0.9f) * (strip > 0.0f ? 1.0f : 0.0f));

	float rim = smoothstep(-rim_width - 0.5f, -rim_width + 0.5f, distance);
	return mix(c, rim_colour, rim * 0.9f);
}
}

image paint_paddle()
{
	image bat(paddle_width, paddle_height);
	paint(bat, bat_distance, shade_bat);
	return bat;
}
