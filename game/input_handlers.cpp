/*
 * Slot handlers for the window's close signal and the mouse's move signal, which Application::main
 * connects.
 */
#include "application.h"
#include "mouse_motion.h"

#include "platform/window_focus.h"

void Application::on_window_close()
{
	quit = true;
}

void Application::on_mouse_move(const CL_InputEvent &event)
{
	if (gather_mouse_move(window_has_focus(), event.mouse_pos.x, event.mouse_pos.y, mouse_dx))
		mouse.set_position(mouse_centre_x, mouse_centre_y);
}
