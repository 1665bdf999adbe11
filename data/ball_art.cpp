// The ball: a small glowing amber orb, warm so it pops against the blue field
// and the green aliens.
#include "art.h"
#include "shapes.h"

namespace
{
constexpr vec2 ball_centre(ball_middle, ball_middle);
constexpr float rim_width = 1.1f;

const color core_colour = rgb8(255, 246, 205);
const color body_colour = rgb8(255, 176, 48);
const color shadow_colour = rgb8(178, 62, 10);
const color rim_colour = rgb8(92, 26, 6);

color shade_ball(vec2 p, float distance)
{
	vec2 offset = (p - ball_centre) / ball_radius;
	float flat = std::min(1.0f, dot(offset, offset));
	vec3 normal(offset.x, offset.y, std::sqrt(1.0f - flat));
	const vec3 light = normalize(vec3(-0.55f, -0.65f, 0.75f));

	float diffuse = std::max(0.0f, dot(normal, light));
	color c = mix(shadow_colour, body_colour, smoothstep(0.0f, 0.75f, diffuse));
	c = mix(c, core_colour, smoothstep(0.7f, 1.0f, diffuse));
	float shine = glossy_highlight(normal, light, 30.0f);
	c = c + color(1, 1, 1) * (shine * 0.9f);

	// A dark rim keeps the edge crisp over light and dark backgrounds alike.
	float rim = smoothstep(-rim_width - 0.6f, -rim_width + 0.4f, distance);
	return mix(c, rim_colour, rim * 0.85f);
}
}

image paint_ball()
{
	image ball(ball_size, ball_size);
	paint(ball, [](vec2 p) { return circle_distance(p, ball_centre, ball_radius); }, shade_ball);
	return ball;
}
