/*
 * Moves the ball by one pass and serves it. step_ball advances the position, bounces it off the
 * walls, the top and the paddle, and serves it again once it drops past the loss line, reporting
 * which sounds the pass owes. serve_ball takes both speeds from the caller's generator, so a fixed
 * sequence of draws gives a known serve.
 */
#include "ball.h"

float serve_speed(int draw)
{
	// Example: a draw of 1234 gives 100 + 1234 % 150 = 100 + 34 = 134 pixels per second.
	return static_cast<float>(serve_speed_base + draw % serve_speed_spread);
}

void serve_ball(float &ball_vx, float &ball_vy, int (*draw)())
{
	ball_vx = serve_speed(draw());
	ball_vy = serve_speed(draw());
}

Ball_Sounds step_ball(float delta_time, float paddle_x, float &ball_x, float &ball_y,
	float &ball_vx, float &ball_vy, int (*draw)())
{
	Ball_Sounds sounds;

	ball_x += ball_vx * delta_time;
	ball_y += ball_vy * delta_time;

	if (ball_x > ball_right_wall)
	{
		ball_x = ball_right_wall;
		ball_vx = -ball_vx;
		++sounds.tinks;
	}
	if (ball_x < 0)
	{
		ball_x = 0;
		ball_vx = -ball_vx;
		++sounds.tinks;
	}
	if (ball_y < 0)
	{
		ball_y = 0;
		ball_vy = -ball_vy;
		++sounds.tinks;
	}

	const bool in_paddle_band = ball_y >= ball_paddle_top && ball_y + ball_size <= ball_paddle_bottom;
	const bool over_paddle = ball_x + ball_size > paddle_x && ball_x < paddle_x + paddle_hit_width;
	if (in_paddle_band && over_paddle)
	{
		ball_y = ball_paddle_top;
		ball_vy = -ball_vy;
		sounds.bump = true;
	}

	if (ball_y > ball_loss_line)
	{
		ball_y = 0;
		serve_ball(ball_vx, ball_vy, draw);
		sounds.lose = true;
	}
	return sounds;
}
