/*
 * Helpers for one alien's frame step. They cover its place in the two-row grid, the hit-tint
 * countdown, and turning collision points into a rounded hit position relative to the alien. That
 * position then picks the ball's bounce and is logged.
 */
#include "aliens.h"
#include <cmath>

void alien_grid_position(int index, float &x, float &y)
{
	const int column = index % aliens_per_row;
	const bool upper_row = index < aliens_per_row;
	x = static_cast<float>(alien_grid_left + alien_column_spacing * column);
	y = static_cast<float>(upper_row ? alien_upper_row_y : alien_lower_row_y);
}

bool count_down_tint(float &tint_time, float delta_time)
{
	if (tint_time <= 0)
		return false;
	tint_time -= delta_time;
	if (tint_time > 0)
		return false;
	tint_time = 0;
	// Returns true only on the frame the tint runs out, so the caller resets the colour once.
	return true;
}

void find_hit_position(const std::vector<CL_CollidingContours> &collision_info,
	float alien_x, float alien_y, float &hit_x, float &hit_y)
{
	for (const CL_CollidingContours &contours : collision_info)
	{
		for (const CL_CollisionPoint &point : contours.points)
		{
			// Each point overwrites the last, so the result is the final collision point rounded
			// to the nearest pixel. With no points, hit_x and hit_y are left unchanged.
			hit_x = static_cast<float>(std::floor(double(point.point.x) - double(alien_x) + 0.5));
			hit_y = static_cast<float>(std::floor(double(point.point.y) - double(alien_y) + 0.5));
		}
	}
}

void deflect_ball(float hit_x, float hit_y, float &ball_x, float &ball_y, float &ball_vx, float &ball_vy)
{
	// Bands are checked first, so a corner hit reverses vertical speed. A hit exactly at
	// alien_middle between the bands leaves the ball unchanged.
	if (hit_y < alien_top_band)
	{
		ball_y -= alien_nudge;
		ball_vy = -ball_vy;
	}
	else if (hit_y > alien_bottom_band)
	{
		ball_y += alien_nudge;
		ball_vy = -ball_vy;
	}
	else if (hit_x < alien_middle)
	{
		ball_x -= alien_nudge;
		ball_vx = -ball_vx;
	}
	else if (hit_x > alien_middle)
	{
		ball_x += alien_nudge;
		ball_vx = -ball_vx;
	}
}

void write_hit_line(std::ostream &out, float hit_x, float hit_y)
{
	out << "HIT: " << hit_x << " " << hit_y << "\n";
}
