#pragma once
// What the game asks of the SDK at start-up, beside its title: the window, the mixer, the data
// file, the resources in it and the label's font. The benchmark's reference loop asks for
// exactly the same.

#include "platform/data_check/data_file_check.h"

#include <vector>

const int window_width = 640;
const int window_height = 480;
const int flipping_buffers = 2;
const int mixing_rate = 44100;
const char *const data_file_name = "volbex.dat";
const char *const description_name = "resources.xml";
const char *const paddle_resource = "Game/paddle1";
const char *const background_resource = "Game/bgsurface";
const char *const ball_resource = "Game/ball1";
const char *const bump_sound_resource = "Game/bumpsound";
const char *const lose_sound_resource = "Game/losesound";
const char *const tink_sound_resource = "Game/tinksound";
const char *const alien_outline_resource = "Game/aliencollision";
const char *const ball_outline_resource = "Game/ballcollision";
const char *const alien_resource = "Game/alien1";
// The resources, in the order the game loads them.
inline const std::vector<wanted_resource> game_resources = {
	{paddle_resource, "sprite"},
	{background_resource, "surface"},
	{ball_resource, "sprite"},
	{bump_sound_resource, "sample"},
	{lose_sound_resource, "sample"},
	{tink_sound_resource, "sample"},
	{alien_outline_resource, "collisionoutline"},
	{ball_outline_resource, "collisionoutline"},
	{alien_resource, "sprite"},
};
const char *const font_typeface = "verdana";
const int font_height = 21;
