// The game's pictures, each painted in code.
#pragma once

#include "image.h"

#include <vector>

constexpr int paddle_width = 64;
constexpr int paddle_height = 16;
constexpr int ball_size = 16;
// The ball's disc, painted and outlined alike: centred in its square, half a pixel inside it.
constexpr float ball_middle = ball_size / 2.0f;
constexpr float ball_radius = ball_size / 2.0f - 0.5f;
constexpr int alien_size = 48;
constexpr int alien_frame_count = 4;
constexpr int background_width = 640;
constexpr int background_height = 480;

image paint_paddle();
image paint_ball();
std::vector<image> paint_alien_frames();
image paint_background();
