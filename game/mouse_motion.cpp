/*
 * Turns one pointer move into horizontal motion measured from the held centre.
 */
#include "mouse_motion.h"

bool gather_mouse_move(bool has_focus, int x, int y, int &mouse_dx)
{
	if (!has_focus)
		return false;
	if (x == mouse_centre_x && y == mouse_centre_y)
		return false;
	mouse_dx += mouse_centre_x - x;
	return true;
}
