#ifndef VOLBEX_ALIENS_H
#define VOLBEX_ALIENS_H

#include <ClanLib/Display/sprite.h>
#include <ClanLib/Display/Collision/collision_outline.h>
#include <ostream>
#include <vector>

struct Alien
{
	CL_Sprite sprite;      // each alien has its own, so animation and tint stay its own
	float x = 0;           // left edge; fixed by the grid
	float y = 0;           // top edge; sinks without end
	float tint_time = 0;   // seconds of red tint left
};

const int alien_count = 12;
const int aliens_per_row = 6;
const int alien_grid_left = 92;
const int alien_column_spacing = 80;
const int alien_upper_row_y = 48;
const int alien_lower_row_y = 112;
const float alien_sink_speed = 2;      // pixels per second
const float alien_top_band = 4;        // hit_y below this: the alien's top edge
const float alien_bottom_band = 44;    // hit_y above this: its bottom edge
const float alien_middle = 24;         // otherwise hit_x tells the left side from the right
const float alien_nudge = 2;           // how far a hit moves the ball off the alien
const float alien_tint_duration = 0.5f;

// Where alien `index` of the grid stands: two rows of six, x = 92 + 80 x column.
void alien_grid_position(int index, float &x, float &y);

// Counts the tint down by one pass. Returns true in the pass in which the tint ends, when
// the caller turns the sprite white again.
bool count_down_tint(float &tint_time, float delta_time);

// The hit position: the last collision point of the walk, relative to the alien's upper left
// corner, rounded half up in double precision. Contacts without points leave it unchanged.
void find_hit_position(const std::vector<CL_CollidingContours> &collision_info,
	float alien_x, float alien_y, float &hit_x, float &hit_y);

// Glances the ball off the alien's edge that the hit position names: nudged 2 pixels away
// and the velocity component negated. A hit dead on the middle column changes nothing.
void deflect_ball(float hit_x, float hit_y, float &ball_x, float &ball_y, float &ball_vx, float &ball_vy);

// The diagnostic line of one hit: "HIT: x y" and a line feed.
void write_hit_line(std::ostream &out, float hit_x, float hit_y);

#endif
