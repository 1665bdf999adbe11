// Signed distance shapes (negative inside, in pixels) and the painter that
// turns them into anti-aliased pixels.
#pragma once

#include "geometry.h"
#include "image.h"

#include <functional>
#include <vector>

using distance_field = std::function<float(vec2)>;

// Colour of the shape at a point; `distance` is the field value there.
using shader = std::function<color(vec2 point, float distance)>;

float circle_distance(vec2 p, vec2 centre, float radius);
float ellipse_distance(vec2 p, vec2 centre, vec2 radii);
float rounded_box_distance(vec2 p, vec2 centre, vec2 half_size, float corner_radius);
float capsule_distance(vec2 p, vec2 a, vec2 b, float radius);

// Segment whose thickness changes linearly from radius_a at `a` to radius_b at `b`.
float tapered_capsule_distance(vec2 p, vec2 a, vec2 b, float radius_a, float radius_b);

// Tapered stroke along a polyline, thickness interpolated from first to last point.
float stroke_distance(vec2 p, const std::vector<vec2> &points, float radius_start, float radius_end);

// Union that blends the seam over `blend` pixels instead of leaving a crease.
float smooth_union(float a, float b, float blend);

// Paints a shape: every pixel whose centre lies within half a pixel of the
// shape gets the shader colour, weighted by how much of it is covered.
void paint(image &target, const distance_field &shape, const shader &shade);
void paint(image &target, const distance_field &shape, color solid);

// The gradient of a field, i.e. the outward direction at a point.
vec2 field_gradient(const distance_field &shape, vec2 p);
