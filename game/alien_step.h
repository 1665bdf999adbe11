#ifndef VOLBEX_ALIEN_STEP_H
#define VOLBEX_ALIEN_STEP_H

#include "aliens.h"

#include <cmath>
#include <ostream>

// Sinks, animates, tests and draws one alien. The ball's outline stays where the pass placed
// it, so every alien of the pass is tested against the same ball position. The outline is
// placed, and the hit measured, at the unrounded y; only the draw snaps to the pixel row.
// Alien_Record has the fields of Alien, its sprite answering the CL_Sprite calls made here;
// Outline answers the CL_CollisionOutline calls.
template <class Alien_Record, class Outline>
void step_alien(Alien_Record &alien, float delta_time, Outline &alien_outline, Outline &ball_outline,
	float &hit_x, float &hit_y, float &ball_x, float &ball_y, float &ball_vx, float &ball_vy, std::ostream &out)
{
	alien.y += alien_sink_speed * delta_time;
	alien.sprite.update(delta_time);
	alien_outline.set_translation(alien.x, alien.y);
	if (count_down_tint(alien.tint_time, delta_time))
		alien.sprite.set_color(1.0f, 1.0f, 1.0f, 1.0f);

	alien_outline.enable_collision_info(true, true, false, false);
	if (alien_outline.collide(ball_outline, true))
	{
		find_hit_position(alien_outline.get_collision_info(), alien.x, alien.y, hit_x, hit_y);
		write_hit_line(out, hit_x, hit_y);
		deflect_ball(hit_x, hit_y, ball_x, ball_y, ball_vx, ball_vy);
		alien.tint_time = alien_tint_duration;
		alien.sprite.set_color(1.0f, 0.5f, 0.5f, 1.0f);
	}
	alien.sprite.draw(alien.x, std::floor(alien.y));
}

// Fills the grid: for each alien in index order, its own sprite from load_sprite(), then its
// place in the two rows and no tint.
template <class Alien_Record, int count, class Load_Sprite>
void build_alien_grid(Alien_Record (&aliens)[count], Load_Sprite load_sprite)
{
	for (int i = 0; i < count; ++i)
	{
		float x, y;
		alien_grid_position(i, x, y);
		aliens[i].sprite = load_sprite();
		aliens[i].x = x;
		aliens[i].y = y;
		aliens[i].tint_time = 0;
	}
}

#endif
