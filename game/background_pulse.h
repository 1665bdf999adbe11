#ifndef VOLBEX_BACKGROUND_PULSE_H
#define VOLBEX_BACKGROUND_PULSE_H

#include <ClanLib/Display/color.h>

const float bg_move_interval = 0.05f; // seconds between moves of the blue level (compared in double)
const int bg_blue_top = 200;
const int bg_blue_bottom = 0;

// Advances the pulsing clear colour by one pass. The colour takes the level from before this
// pass's move, so a move shows from the next pass on and 201 or -1 never reach the screen.
void step_background_pulse(float delta_time, float &bg_timer, int &bg_blue, int &bg_blue_step, CL_Color &bg_color);

#endif
