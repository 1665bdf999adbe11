#pragma once
// The game run pass by pass on a test clock: build/volbex with the test drive preloaded
// (drive/test_drive.cpp), which holds it inside the swap that ends a pass until the test lets
// it go on. Between passes the test sets the clock the next pass reads, sends input and grabs
// the frame the held pass drew; it also scripts the draws of rand. Input sent while the game is
// held reaches it in the keep-alive step after the swap and is used by the next pass.

#include "game_session.h"
#include "line_socket.h"
#include "temp_dir.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where the game is held, and what it has done by then.
struct drive_hold
{
	enum class point
	{
		start,  // before the program's own code runs
		swap,   // in the swap that ends pass `passes`
		draw,   // in call `draws` of rand, before it takes its value
	};
	point where = point::start;
	unsigned long passes = 0;  // swaps so far: the pass that drew the frame, when held at a swap
	unsigned long draws = 0;   // calls of rand so far
	unsigned long reads = 0;   // readings of the clock so far
	unsigned int clock = 0;    // what the clock reads now
};
std::string describe(const drive_hold &hold);

// A serve speed is 100 plus a draw taken modulo 150: the draw that gives `speed` (100 to 249).
namespace serve_facts
{
	const int least_speed = 100;
	constexpr int draw_for_speed(int speed) { return speed - least_speed; }
}

namespace drive_waits
{
	// A held game must hold again within this, plus the passes' own allowance.
	const auto hold = std::chrono::seconds(15);
	const auto per_pass = std::chrono::milliseconds(100);
}

class game_drive
{
public:
	// Starts a server and the game under the drive, held before start-up (see held());
	// `tweak` may change the options as for game_session. Fails the test (and stays unheld)
	// when the game does not connect.
	explicit game_drive(const std::function<void(game_options &)> &tweak = {});
	// Lets a held game run free, so that it can still be ended the player's way.
	~game_drive();

	game_session &session() { return *game; }

	// The last hold; unset while the game runs (or when it never held).
	const std::optional<drive_hold> &held() const { return hold; }

	// While held: the clock now reads `ms`; the next draws of rand are `draws` (behind those
	// scripted before).
	void set_clock(unsigned int ms);
	void script_draws(const std::vector<int> &draws);

	// Lets `count` passes run, the clock moving on by `step_ms` as each is let go (so each of
	// them reads a step `step_ms` long), and waits until the game holds in the swap that ends the
	// last. False, with a test failure, when it does not hold in time.
	bool run_passes(long count, unsigned int step_ms);
	// Lets the game run to its `count`-th call of rand from now and waits for it to hold there,
	// before that call takes its value. The clock stands still meanwhile.
	bool run_to_draw(long count);
	// Start-up from its first hold up to the serve, which takes the two draws given: the game
	// reads `clock_ms` as its first clock reading and is held in the serve's second draw, so
	// that everything start-up does after it falls into the first pass's time step.
	bool run_start_up(unsigned int clock_ms, int vx_draw, int vy_draw);
	// Holds no more: the clock follows real time on from where it stands.
	void run_free();

	// The clock value each pass so far read in its time step, pass 1 first (while held).
	std::vector<unsigned int> pass_readings();

	// The game window, found once it exists (the game is past its window by the serve).
	std::optional<game_window> window();
	// The frame of the held pass, as the window shows it.
	std::optional<rgb_image> grab_frame();

private:
	bool send(const std::string &line);
	bool wait_for_hold(std::chrono::milliseconds timeout, const std::string &what);

	temp_dir channel_dir{"volbex-drive"};
	std::unique_ptr<line_socket> channel;
	std::unique_ptr<game_session> game;
	std::optional<drive_hold> hold;
	std::optional<game_window> found_window;
};
