#include "application.h"

#include "alien_step.h"
#include "aliens.h"
#include "background_pulse.h"
#include "ball.h"
#include "fps_label.h"
#include "key_events.h"
#include "mouse_motion.h"
#include "paddle.h"
#include "setup_settings.h"
#include "time_step.h"

#include "platform/broken_pipe.h"
#include "platform/data_check/data_file_check.h"
#include "platform/gl_display.h"
#include "platform/image_types.h"
#include "platform/message_box.h"
#include "platform/native_window.h"
#include "platform/system_font.h"
#include "platform/wav_reader.h"
#include "platform/window_focus.h"

#include <ClanLib/core.h>
#include <ClanLib/gl.h>
#include <ClanLib/sound.h>

#include <cstdlib>
#include <iostream>

static const char *const window_title = "Tamsel Game";
static const char *const error_caption = "Volbex Exception Error";

Application app;

// The ball: its sprite lives on the heap for the whole process and is never released.
static CL_Sprite *ball = nullptr;
static float ball_x = 0;
static float ball_y = 0;
static float ball_vx = 0;
static float ball_vy = 0;

static Alien aliens[alien_count];

// The SDK keeps its X window to itself; the error box needs it as its owner.
static unsigned long native_game_window = 0;

Application::Application()
	: quit(false), mouse(), mouse_dx(0), window(nullptr)
{
}

Application::~Application()
{
}

// A sprite made from a resource unloads that resource when it goes, and the resource lives
// inside the manager: the aliens' sprites must go before the manager, not at process exit.
struct Alien_Sprites_Release
{
	~Alien_Sprites_Release()
	{
		for (Alien &alien : aliens)
			alien.sprite = CL_Sprite();
	}
};

int Application::main(int, char **)
{
	quit = false;
	ignore_broken_pipe();

	try
	{
		CL_SetupCore setup_core(false);
		CL_SetupDisplay setup_display(false);
		install_safe_image_readers();
		CL_SetupGL setup_gl(false);
		CL_SetupSound setup_sound(false);
		install_safe_wav_reader();

		CL_SoundOutput sound_output(mixing_rate);

		check_gl_display();
		window = new CL_DisplayWindow(window_title, window_width, window_height, false, false, flipping_buffers);
		native_game_window = find_native_window(*window);
		centre_native_window(native_game_window, window_width, window_height);
		follow_window_focus(*window, native_game_window);

		CL_InputContext *input_context = window->get_ic();
		CL_InputDevice keyboard = input_context->get_keyboard(0);
		mouse = input_context->get_mouse(0);
		CL_InputBuffer key_buffer(keyboard);
		window->hide_cursor();

		check_data_file(data_file_name, description_name, game_resources);
		// The resource manager takes the archive over and releases it itself.
		CL_Zip_Archive *archive = new CL_Zip_Archive(data_file_name);
		CL_ResourceManager resources(description_name, archive, true);
		Alien_Sprites_Release alien_sprites_release;

		CL_Sprite paddle(paddle_resource, &resources);
		CL_Surface background(background_resource, &resources);
		ball = new CL_Sprite(ball_resource, &resources);
		CL_FramerateCounter fps_counter;
		CL_Font font = make_system_font(font_typeface, font_height, 0, true, false, false, false);

		CL_SlotContainer slots;
		slots.connect(window->sig_window_close(), this, &Application::on_window_close);
		slots.connect(mouse.sig_move(), this, &Application::on_mouse_move);

		CL_SoundBuffer bump_sound(bump_sound_resource, &resources);
		CL_SoundBuffer lose_sound(lose_sound_resource, &resources);
		CL_SoundBuffer tink_sound(tink_sound_resource, &resources);

		// Everything from here to the first pass counts toward the first time step.
		unsigned int last_time = CL_System::get_time();
		float bg_timer = 0;
		int bg_blue = 0;
		int bg_blue_step = +1;
		CL_Color bg_color(0, 0, 0, 0);
		int paddle_brake = paddle_start_brake;
		float paddle_x = paddle_start_x;
		float paddle_y = paddle_row;
		float paddle_speed = 0;
		float paddle_max_speed = paddle_speed_limit;
		ball_x = ball_start_x;
		ball_y = ball_start_y;
		serve_ball(ball_vx, ball_vy, rand);

		CL_CollisionOutline alien_outline(alien_outline_resource, &resources);
		CL_CollisionOutline ball_outline(ball_outline_resource, &resources);
		build_alien_grid(aliens, [&resources] { return CL_Sprite(alien_resource, &resources); });
		mouse.set_position(mouse_centre_x, mouse_centre_y);

		// Until the first collision point of the run there is no hit position to keep.
		float hit_x = 0;
		float hit_y = 0;

		while (!quit)
		{
			const float delta_time = wait_for_time_step(CL_System::get_time, last_time);

			take_key_events(key_buffer, quit, std::cout);

			step_paddle(delta_time, mouse_dx,
				[&keyboard](int key) { return window_has_focus() && keyboard.get_keycode(key); },
				paddle.get_width(), paddle_x, paddle_speed, paddle_brake, paddle_max_speed);

			CL_GraphicContext *gc = window->get_gc();

			step_background_pulse(delta_time, bg_timer, bg_blue, bg_blue_step, bg_color);
			gc->clear(bg_color);

			background.set_alpha(0.5f);
			background.draw(0, 0);

			paddle.draw(paddle_x, paddle_y);

			ball_outline.set_translation(ball_x, ball_y);
			for (Alien &alien : aliens)
				step_alien(alien, delta_time, alien_outline, ball_outline, hit_x, hit_y,
					ball_x, ball_y, ball_vx, ball_vy, std::cout);

			const Ball_Sounds sounds = step_ball(delta_time, paddle_x, ball_x, ball_y, ball_vx, ball_vy, rand);
			// Without a sound device the SDK never mixes, and a sound started there stays queued for ever.
			if (sound_output.has_sound())
				play_ball_sounds(sounds, tink_sound, bump_sound, lose_sound);

			const std::string fps_text = make_fps_text(fps_counter.get_fps());
			font.draw(fps_label_x, fps_label_y, fps_text);

			ball->draw(ball_x, ball_y, gc);

			window->flip(-1);
			CL_System::keep_alive();
		}
	}
	catch (CL_Error error)
	{
		// Everything built above is released by now; the window stays to own the box.
		show_warning_box(window ? native_game_window : 0, error.message, error_caption);
	}
	return 0;
}
