// Collision outlines of the alien and the ball, as the game should feel them.
#pragma once

#include "geometry.h"

#include <vector>

struct enclosing_disc
{
	vec2 centre;
	float radius = 0.0f;
};

struct collision_shape
{
	int width = 0;
	int height = 0;
	std::vector<std::vector<vec2>> contours;
	enclosing_disc disc;
};

// Inset of the alien's rectangle from its box edges.
constexpr float alien_outline_inset = 0.5f;
constexpr int ball_outline_corners = 16;

collision_shape make_alien_outline();
collision_shape make_ball_outline();

// Smallest circle holding every point of every contour.
enclosing_disc minimum_enclosing_disc(const std::vector<std::vector<vec2>> &contours);
