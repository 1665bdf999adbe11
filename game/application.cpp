#include "application.h"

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
#include "platform/message_box.h"
#include "platform/native_window.h"
#include "platform/png_reader.h"
#include "platform/system_font.h"
#include "platform/wav_reader.h"

#include <ClanLib/core.h>
#include <ClanLib/gl.h>
#include <ClanLib/sound.h>

#include <cmath>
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

static void build_alien_grid(CL_ResourceManager &resources)
{
	for (int i = 0; i < alien_count; ++i)
	{
		float x, y;
		alien_grid_position(i, x, y);
		aliens[i].sprite = CL_Sprite("Game/alien1", &resources);
		aliens[i].x = x;
		aliens[i].y = y;
		aliens[i].tint_time = 0;
	}
}

// Sinks, animates, tests and draws one alien. The ball's outline stays where the pass placed
// it, so every alien of the pass is tested against the same ball position.
static void step_alien(Alien &alien, float delta_time, CL_CollisionOutline &alien_outline,
	CL_CollisionOutline &ball_outline, float &hit_x, float &hit_y)
{
	alien.y += alien_sink_speed * delta_time;
	alien.sprite.update(delta_time);
	alien_outline.set_translation(alien.x, alien.y);
	if (count_down_tint(alien.tint_time, delta_time))
		alien.sprite.set_color(1.0f, 1.0f, 1.0f, 1.0f);

	alien_outline.enable_collision_info(true, true, false, false);
	if (alien_outline.collide(ball_outline, true))
	{
		find_hit_position(alien_outline.get_collision_info(), alien.x, alien.y, hit_x, hit_y);
		write_hit_line(std::cout, hit_x, hit_y);
		deflect_ball(hit_x, hit_y, ball_x, ball_y, ball_vx, ball_vy);
		alien.tint_time = alien_tint_duration;
		alien.sprite.set_color(1.0f, 0.5f, 0.5f, 1.0f);
	}
	alien.sprite.draw(alien.x, std::floor(alien.y));
}

static void play_ball_sounds(const Ball_Sounds &sounds, CL_SoundBuffer &tink_sound,
	CL_SoundBuffer &bump_sound, CL_SoundBuffer &lose_sound)
{
	for (int i = 0; i < sounds.tinks; ++i)
		tink_sound.play();
	if (sounds.bump)
		bump_sound.play();
	if (sounds.lose)
		lose_sound.play();
}

int Application::main(int, char **)
{
	quit = false;
	ignore_broken_pipe();

	try
	{
		CL_SetupCore setup_core(false);
		CL_SetupDisplay setup_display(false);
		install_safe_png_reader();
		CL_SetupGL setup_gl(false);
		CL_SetupSound setup_sound(false);
		install_safe_wav_reader();

		CL_SoundOutput sound_output(mixing_rate);

		window = new CL_DisplayWindow(window_title, window_width, window_height, false, false, flipping_buffers);
		native_game_window = find_native_window(*window);
		centre_native_window(native_game_window, window_width, window_height);

		CL_InputContext *input_context = window->get_ic();
		CL_InputDevice keyboard = input_context->get_keyboard(0);
		mouse = input_context->get_mouse(0);
		CL_InputBuffer key_buffer(keyboard);
		window->hide_cursor();

		// The resource manager takes the archive over and releases it itself.
		CL_Zip_Archive *archive = new CL_Zip_Archive(data_file_name);
		CL_ResourceManager resources(description_name, archive, true);
		Alien_Sprites_Release alien_sprites_release;

		CL_Sprite paddle("Game/paddle1", &resources);
		CL_Surface background("Game/bgsurface", &resources);
		ball = new CL_Sprite("Game/ball1", &resources);
		CL_FramerateCounter fps_counter;
		CL_Font font = make_system_font(font_typeface, font_height, 0, true, false, false, false);

		CL_SlotContainer slots;
		slots.connect(window->sig_window_close(), this, &Application::on_window_close);
		slots.connect(mouse.sig_move(), this, &Application::on_mouse_move);

		CL_SoundBuffer bump_sound("Game/bumpsound", &resources);
		CL_SoundBuffer lose_sound("Game/losesound", &resources);
		CL_SoundBuffer tink_sound("Game/tinksound", &resources);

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
		ball_vx = serve_speed(rand());
		ball_vy = serve_speed(rand());

		CL_CollisionOutline alien_outline("Game/aliencollision", &resources);
		CL_CollisionOutline ball_outline("Game/ballcollision", &resources);
		build_alien_grid(resources);
		mouse.set_position(mouse_centre_x, mouse_centre_y);

		// Until the first collision point of the run there is no hit position to keep.
		float hit_x = 0;
		float hit_y = 0;

		while (!quit)
		{
			const float delta_time = wait_for_time_step(CL_System::get_time, last_time);

			take_key_events(key_buffer, quit, std::cout);

			step_paddle(delta_time, mouse_dx,
				[&keyboard](int key) { return keyboard.get_keycode(key); },
				paddle.get_width(), paddle_x, paddle_speed, paddle_brake, paddle_max_speed);

			CL_GraphicContext *gc = window->get_gc();

			step_background_pulse(delta_time, bg_timer, bg_blue, bg_blue_step, bg_color);
			gc->clear(bg_color);

			background.set_alpha(0.5f);
			background.draw(0, 0);

			paddle.draw(paddle_x, paddle_y);

			ball_outline.set_translation(ball_x, ball_y);
			for (Alien &alien : aliens)
				step_alien(alien, delta_time, alien_outline, ball_outline, hit_x, hit_y);

			const Ball_Sounds sounds = step_ball(delta_time, paddle_x, ball_x, ball_y, ball_vx, ball_vy, rand);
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
