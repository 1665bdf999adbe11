#include "collision_outlines.h"
#include "art.h"

#include <cmath>

// Contours run the way the SDK's own outlines do: down the left side first,
// so that the SDK's line normals point out of the shape.

collision_shape make_alien_outline()
{
	// The alien fills its box nearly edge to edge, so a rectangle matches what
	// the player sees, and a hit's y tells top and bottom from the sides.
	const float low = alien_outline_inset;
	const float high = alien_size - alien_outline_inset;
	collision_shape shape;
	shape.width = alien_size;
	shape.height = alien_size;
	shape.contours.push_back({{low, low}, {low, high}, {high, high}, {high, low}});
	shape.disc = minimum_enclosing_disc(shape.contours);
	return shape;
}

collision_shape make_ball_outline()
{
	const vec2 centre(ball_middle, ball_middle);
	const float radius = ball_radius;
	std::vector<vec2> polygon;
	for (int i = 0; i < ball_outline_corners; ++i)
	{
		// Start at the left and go down: x = -cos, y = +sin.
		double angle = 2.0 * 3.141592653589793 * i / ball_outline_corners;
		polygon.push_back({centre.x - radius * static_cast<float>(std::cos(angle)),
		                   centre.y + radius * static_cast<float>(std::sin(angle))});
	}
	collision_shape shape;
	shape.width = ball_size;
	shape.height = ball_size;
	shape.contours.push_back(polygon);
	shape.disc = minimum_enclosing_disc(shape.contours);
	return shape;
}

namespace
{
bool inside(const enclosing_disc &disc, vec2 p)
{
	return length(p - disc.centre) <= disc.radius + 1e-4f;
}

enclosing_disc disc_from(vec2 a, vec2 b)
{
	return {(a + b) * 0.5f, length(a - b) * 0.5f};
}

enclosing_disc disc_from(vec2 a, vec2 b, vec2 c)
{
	float d = 2.0f * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
	if (std::fabs(d) < 1e-9f)
	{
		// Collinear: the widest pair spans them all.
		enclosing_disc best = disc_from(a, b);
		for (const enclosing_disc &other : {disc_from(a, c), disc_from(b, c)})
			if (other.radius > best.radius)
				best = other;
		return best;
	}
	float a2 = dot(a, a), b2 = dot(b, b), c2 = dot(c, c);
	vec2 centre((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
	            (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d);
	return {centre, length(a - centre)};
}
}

enclosing_disc minimum_enclosing_disc(const std::vector<std::vector<vec2>> &contours)
{
	std::vector<vec2> points;
	for (const auto &contour : contours)
		points.insert(points.end(), contour.begin(), contour.end());
	if (points.empty())
		return {};

	// Incremental construction; a handful of points, so the cubic worst case is fine.
	enclosing_disc disc{points[0], 0.0f};
	for (std::size_t i = 1; i < points.size(); ++i)
	{
		if (inside(disc, points[i]))
			continue;
		disc = {points[i], 0.0f};
		for (std::size_t j = 0; j < i; ++j)
		{
			if (inside(disc, points[j]))
				continue;
			disc = disc_from(points[i], points[j]);
			for (std::size_t k = 0; k < j; ++k)
				if (!inside(disc, points[k]))
					disc = disc_from(points[i], points[j], points[k]);
		}
	}
	return disc;
}
