/*
 * Signed distance functions plus a painter that samples a field at each pixel centre. Fields
 * compose as plain floats: smooth_union blends two of them, stroke_distance takes the minimum over
 * tapered segments, and field_gradient differences a field to find its outward direction.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

float circle_distance(vec2 p, vec2 centre, float radius)
{
	return length(p - centre) - radius;
}

float ellipse_distance(vec2 p, vec2 centre, vec2 radii)
{
	// First-order approximation: exact on the curve, good enough for a pixel of AA.
	vec2 q = p - centre;
	vec2 scaled(q.x / radii.x, q.y / radii.y);
	float k0 = length(scaled);
	if (k0 == 0.0f)
		return -std::min(radii.x, radii.y);
	vec2 gradient_scaled(q.x / (radii.x * radii.x), q.y / (radii.y * radii.y));
	float k1 = length(gradient_scaled);
	// Dividing the implicit value by its gradient length gives roughly the distance near the
	// curve. At the centre k1 would be zero, hence the early return.
	return k0 * (k0 - 1.0f) / k1;
}

float rounded_box_distance(vec2 p, vec2 centre, vec2 half_size, float corner_radius)
{
	vec2 q(std::fabs(p.x - centre.x) - half_size.x + corner_radius,
	       std::fabs(p.y - centre.y) - half_size.y + corner_radius);
	vec2 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f));
	// Example: half size 10x5, corner radius 2, and a point 3 px right of the right edge at centre
	// height. Then q = (5, -3) and outside = (5, 0), giving 5 + 0 - 2 = 3.
	return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - corner_radius;
}

float capsule_distance(vec2 p, vec2 a, vec2 b, float radius)
{
	return tapered_capsule_distance(p, a, b, radius, radius);
}

float tapered_capsule_distance(vec2 p, vec2 a, vec2 b, float radius_a, float radius_b)
{
	vec2 ab = b - a;
	float len_sq = dot(ab, ab);
	float t = len_sq > 0.0f ? clamp01(dot(p - a, ab) / len_sq) : 0.0f;
	vec2 closest = a + ab * t;
	return length(p - closest) - mix(radius_a, radius_b, t);
}

float stroke_distance(vec2 p, const std::vector<vec2> &points, float radius_start, float radius_end)
{
	float total = 0.0f;
	for (std::size_t i = 1; i < points.size(); ++i)
		total += length(points[i] - points[i - 1]);

	float best = 1e9f;
	float travelled = 0.0f;
	for (std::size_t i = 1; i < points.size(); ++i)
	{
		float segment = length(points[i] - points[i - 1]);
		// Radii are interpolated by arc length, so a stroke tapers evenly however its points are
		// spaced. With fewer than two points, best stays at 1e9 and nothing is painted.
		float ra = mix(radius_start, radius_end, travelled / total);
		float rb = mix(radius_start, radius_end, (travelled + segment) / total);
		best = std::min(best, tapered_capsule_distance(p, points[i - 1], points[i], ra, rb));
		travelled += segment;
	}
	return best;
}

float smooth_union(float a, float b, float blend)
{
	float h = clamp01(0.5f + 0.5f * (b - a) / blend);
	// With blend 2 and a = b = 0, h = 0.5 and the result is -0.5, pulling the seam in by half a
	// pixel.
	return mix(b, a, h) - blend * h * (1.0f - h);
}

void paint(image &target, const distance_field &shape, const shader &shade)
{
	for (int y = 0; y < target.get_height(); ++y)
	{
		for (int x = 0; x < target.get_width(); ++x)
		{
			vec2 centre(x + 0.5f, y + 0.5f);
			float distance = shape(centre);
			// Coverage ramps from 1 at distance -0.5 to 0 at +0.5. For example, a centre 0.2 px
			// outside the shape gets 0.3 of the shader colour.
			float coverage = clamp01(0.5f - distance);
			if (coverage > 0.0f)
				target.blend(x, y, shade(centre, distance), coverage);
		}
	}
}

void paint(image &target, const distance_field &shape, color solid)
{
	paint(target, shape, [solid](vec2, float) { return solid; });
}

vec2 field_gradient(const distance_field &shape, vec2 p)
{
	const float step = 0.25f;
	float dx = shape(p + vec2(step, 0)) - shape(p - vec2(step, 0));
	float dy = shape(p + vec2(0, step)) - shape(p - vec2(0, step));
	float len = std::sqrt(dx * dx + dy * dy);
	return len > 0.0f ? vec2(dx / len, dy / len) : vec2(0, 0);
}
