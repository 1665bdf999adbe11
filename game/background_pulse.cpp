#include "background_pulse.h"

void step_background_pulse(float delta_time, float &bg_timer, int &bg_blue, int &bg_blue_step, CL_Color &bg_color)
{
	bg_timer += delta_time;
	bg_color.set_blue(static_cast<unsigned int>(bg_blue));

	// The float timer is widened and compared with the double 0.05: the float nearest 0.05
	// lies above it, which is what makes two 25 ms passes count as a full interval.
	if (static_cast<double>(bg_timer) > 0.05)
	{
		bg_blue += bg_blue_step;
		bg_timer = 0; // the surplus beyond the interval is dropped, not carried over
	}

	if (bg_blue > bg_blue_top)
	{
		bg_blue = bg_blue_top;
		bg_blue_step = -1;
	}
	else if (bg_blue < bg_blue_bottom)
	{
		bg_blue = bg_blue_bottom;
		bg_blue_step = +1;
	}
}
