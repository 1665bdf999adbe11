// The yardstick: the game's set-up and drawing calls on the same data file, in the same order,
// with none of its rules (no clock spin, no motion, no collisions, no sounds played). Whatever
// the game spends beyond this loop is spent in its own code.

#include "aliens.h"
#include "fps_label.h"
#include "paddle.h"
#include "setup_settings.h"

#include "platform/native_window.h"
#include "platform/system_font.h"

#include <ClanLib/application.h>
#include <ClanLib/core.h>
#include <ClanLib/display.h>
#include <ClanLib/gl.h>
#include <ClanLib/sound.h>

#include <iostream>
#include <string>

static const char *const window_title = "Volbex Reference";
// Still objects in the middle of the field, where they cover as many pixels as the game's do.
static const float paddle_x = 288;
static const float ball_x = 312;
static const float ball_y = 240;

static const CL_Color clear_colour(0, 0, 100);

class Reference_Loop : public CL_ClanApplication
{
public:
	int main(int, char **) override;

private:
	void on_window_close() { quit = true; }

	bool quit = false;
};

Reference_Loop app;

int Reference_Loop::main(int, char **)
{
	try
	{
		CL_SetupCore setup_core(false);
		CL_SetupDisplay setup_display(false);
		CL_SetupGL setup_gl(false);
		CL_SetupSound setup_sound(false);

		CL_SoundOutput sound_output(mixing_rate);

		CL_DisplayWindow window(window_title, window_width, window_height, false, false, flipping_buffers);
		centre_native_window(find_native_window(window), window_width, window_height);

		CL_InputDevice keyboard = window.get_ic()->get_keyboard(0);
		CL_InputBuffer key_buffer(keyboard);
		window.hide_cursor();

		CL_Zip_Archive *archive = new CL_Zip_Archive(data_file_name);
		CL_ResourceManager resources(description_name, archive, true);

		CL_Sprite paddle(paddle_resource, &resources);
		CL_Surface background(background_resource, &resources);
		CL_Sprite ball(ball_resource, &resources);
		CL_FramerateCounter fps_counter;
		CL_Font font = make_system_font(font_typeface, font_height, 0, true, false, false, false);

		CL_SlotContainer slots;
		slots.connect(window.sig_window_close(), this, &Reference_Loop::on_window_close);

		CL_SoundBuffer bump_sound(bump_sound_resource, &resources);
		CL_SoundBuffer lose_sound(lose_sound_resource, &resources);
		CL_SoundBuffer tink_sound(tink_sound_resource, &resources);

		CL_CollisionOutline alien_outline(alien_outline_resource, &resources);
		CL_CollisionOutline ball_outline(ball_outline_resource, &resources);

		CL_Sprite aliens[alien_count];
		for (CL_Sprite &alien : aliens)
			alien = CL_Sprite(alien_resource, &resources);

		while (!quit)
		{
			while (key_buffer.keys_left() > 0)
			{
				const CL_InputEvent event = key_buffer.pop_key();
				if (event.type == CL_InputEvent::pressed && event.id == CL_KEY_ESCAPE)
					quit = true;
			}

			CL_GraphicContext *gc = window.get_gc();
			gc->clear(clear_colour);

			background.set_alpha(0.5f);
			background.draw(0, 0);

			paddle.draw(paddle_x, paddle_row);

			for (int i = 0; i < alien_count; ++i)
			{
				float x, y;
				alien_grid_position(i, x, y);
				aliens[i].update();
				aliens[i].draw(x, y);
			}

			font.draw(fps_label_x, fps_label_y, "FPS: " + std::to_string(fps_counter.get_fps()));

			ball.draw(ball_x, ball_y, gc);

			window.flip(-1);
			CL_System::keep_alive();
		}
	}
	catch (CL_Error error)
	{
		std::cerr << "Reference loop error: " << error.message << "\n";
		return 1;
	}
	return 0;
}
