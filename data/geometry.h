// Small 2D/3D vector helpers shared by the picture painters.
#pragma once

#include <algorithm>
#include <cmath>

// Plain value type, passed by copy; the arithmetic works component by component, and the scalar
// forms take a float on the right.
struct vec2
{
	float x = 0.0f;
	float y = 0.0f;

	constexpr vec2() = default;
	constexpr vec2(float x, float y) : x(x), y(y) {}

	vec2 operator+(vec2 o) const { return {x + o.x, y + o.y}; }
	vec2 operator-(vec2 o) const { return {x - o.x, y - o.y}; }
	vec2 operator*(float s) const { return {x * s, y * s}; }
	vec2 operator/(float s) const { return {x / s, y / s}; }
};

// vec3 has only the operators that the shading code uses: sum, difference and scaling.
struct vec3
{
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;

	constexpr vec3() = default;
	constexpr vec3(float x, float y, float z) : x(x), y(y), z(z) {}

	vec3 operator+(vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
	vec3 operator-(vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
	vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

constexpr float pi = 3.14159265358979f;

inline float dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
inline float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float length(vec2 v) { return std::sqrt(dot(v, v)); }
inline float length(vec3 v) { return std::sqrt(dot(v, v)); }

inline vec3 normalize(vec3 v)
{
	float len = length(v);
	// The zero vector comes back unchanged, since it has no direction to scale to.
	return len > 0.0f ? v * (1.0f / len) : v;
}

inline vec2 rotate(vec2 v, float angle)
{
	float c = std::cos(angle);
	float s = std::sin(angle);
	// Standard rotation by angle radians; in image coordinates, where y points down, a positive
	// angle turns clockwise on screen.
	return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
inline float mix(float a, float b, float t) { return a + (b - a) * t; }
inline vec2 mix(vec2 a, vec2 b, float t) { return a + (b - a) * t; }

// edge0 must differ from edge1, or the division is by zero.
inline float smoothstep(float edge0, float edge1, float v)
{
	float t = clamp01((v - edge0) / (edge1 - edge0));
	// The curve is 3t^2 - 2t^3: smoothstep(0, 1, 0.25) = 0.15625, and 0.5 maps to 0.5.
	return t * t * (3.0f - 2.0f * t);
}

// Glossy highlight of a light coming from `light` seen from straight ahead.
inline float glossy_highlight(vec3 normal, vec3 light, float shininess)
{
	// Halfway between the light and the view direction (0, 0, 1). The highlight peaks where the
	// normal lines up with it, and a higher shininess narrows it.
	vec3 half_vector = normalize(light + vec3(0.0f, 0.0f, 1.0f));
	return std::pow(std::max(0.0f, dot(normal, half_vector)), shininess);
}
