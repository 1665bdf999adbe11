#ifndef VOLBEX_BALL_H
#define VOLBEX_BALL_H

const float ball_start_x = 320;
const float ball_start_y = 0;
const float ball_right_wall = 624;    // 640 minus the ball's 16 pixels
const float ball_paddle_top = 384;    // the paddle row minus the ball's height
const float ball_paddle_bottom = 416; // the lowest bottom edge that still meets the paddle
const float ball_size = 16;
const float paddle_hit_width = 64;
const float ball_loss_line = 480;
const int serve_speed_base = 100;
const int serve_speed_spread = 150;

// The sounds that one pass of the ball starts, in the order their events happen.
struct Ball_Sounds
{
	int tinks = 0;      // side wall and top: up to two in one pass
	bool bump = false;  // paddle
	bool lose = false;  // fell out and served again
};

// A serve speed from one draw of the generator: a whole number from 100 to 249.
float serve_speed(int draw);

// Two new speeds from the next two draws, horizontal first: the start-up serve and the one
// after a loss.
void serve_ball(float &ball_vx, float &ball_vy, int (*draw)());

// One pass of the ball: flight in one jump, then the right wall, the left wall, the top, the
// paddle band and the loss line, each tested on what the steps before it left. Walls and
// top put the ball on their line and negate one component; a lost ball is served from the
// top at the same x with two new speeds, horizontal drawn first.
Ball_Sounds step_ball(float delta_time, float paddle_x, float &ball_x, float &ball_y,
	float &ball_vx, float &ball_vy, int (*draw)());

// Starts the sounds that one pass of the ball owes, each its own play: a pass can owe two tinks.
template <class Sound_Buffer>
void play_ball_sounds(const Ball_Sounds &sounds, Sound_Buffer &tink_sound, Sound_Buffer &bump_sound,
	Sound_Buffer &lose_sound)
{
	for (int i = 0; i < sounds.tinks; ++i)
		tink_sound.play();
	if (sounds.bump)
		bump_sound.play();
	if (sounds.lose)
		lose_sound.play();
}

#endif
