#ifndef VOLBEX_PADDLE_H
#define VOLBEX_PADDLE_H

#include <ClanLib/Display/keys.h>

const float paddle_start_x = 50;
const float paddle_row = 400;           // top edge of the paddle, never changes
const float paddle_speed_limit = 400;   // keyboard speed limit, pixels per second
const int paddle_start_brake = 300;
const int paddle_brake_after_key = 900; // pixels per second squared
const float paddle_acceleration_factor = 8; // 8 x 400 = 3200 pixels per second squared
const int field_width = 640;

// One pass of the paddle. Mouse motion, when there is any, moves the paddle pixel for pixel
// and ends any keyboard motion; otherwise the arrows accelerate it up to the limit, and with
// no arrow held the brake slows it to rest without turning it back. Then the paddle is kept
// on the field, with frame_width read from its sprite's current frame.
// key_held(code) answers whether an arrow is held (false without the focus); the right arrow
// is asked for only when the left one is not held, and neither in a pass with mouse motion.
template <class Key_Held>
void step_paddle(float delta_time, int &mouse_dx, Key_Held key_held, int frame_width,
	float &paddle_x, float &paddle_speed, int &paddle_brake, float paddle_max_speed)
{
	if (mouse_dx != 0)
	{
		paddle_x -= static_cast<float>(mouse_dx);
		mouse_dx = 0;
		paddle_speed = 0;
	}
	else
	{
		const float push = paddle_acceleration_factor * paddle_max_speed * delta_time;
		if (key_held(CL_KEY_LEFT))
		{
			paddle_speed -= push;
			if (paddle_speed < -paddle_max_speed)
				paddle_speed = -paddle_max_speed;
			paddle_brake = -paddle_brake_after_key;
		}
		else if (key_held(CL_KEY_RIGHT))
		{
			paddle_speed += push;
			if (paddle_speed > paddle_max_speed)
				paddle_speed = paddle_max_speed;
			paddle_brake = +paddle_brake_after_key;
		}
		else
		{
			paddle_speed -= static_cast<float>(paddle_brake) * delta_time;
		}

		// Braking or the opposite key never turns the paddle back within a pass: it stops dead.
		if ((paddle_speed < 0 && paddle_brake > 0) || (paddle_speed > 0 && paddle_brake < 0))
			paddle_speed = 0;
		paddle_x += paddle_speed * delta_time;
	}

	if (paddle_x < 0)
	{
		paddle_speed = 0;
		paddle_x = 0;
	}
	if (paddle_x > static_cast<float>(field_width - frame_width))
	{
		paddle_speed = 0;
		paddle_x = static_cast<float>(field_width - frame_width);
	}
}

#endif
