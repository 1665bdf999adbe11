// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "game_drive.h"

#include "drive_protocol.h"
#include "game_paths.h"

#include <sstream>

namespace
{
	const char *const socket_name = "drive";

	// Gives each hold point the protocol word that parse_hold accepts for it. "?" is returned only
	// for a value outside the enum.
	const char *point_name(drive_hold::point where)
	{
		switch (where)
		{
		case drive_hold::point::start:
			return drive_protocol::at_start;
		case drive_hold::point::swap:
			return drive_protocol::at_swap;
		case drive_hold::point::draw:
			return drive_protocol::at_draw;
		}
		return "?";
	}

	// The line must hold, in order, the held word, a point word, then passes, draws, clock
	// readings and clock. A missing or non-numeric field, another first word or an unknown point
	// all give nothing.
	std::optional<drive_hold> parse_hold(const std::string &line)
	{
		std::istringstream in(line);
		std::string word, where;
		drive_hold hold;
		if (!(in >> word >> where >> hold.passes >> hold.draws >> hold.reads >> hold.clock) || word != drive_protocol::held)
			return std::nullopt;
		if (where == drive_protocol::at_start)
			hold.where = drive_hold::point::start;
		else if (where == drive_protocol::at_swap)
			hold.where = drive_hold::point::swap;
		else if (where == drive_protocol::at_draw)
			hold.where = drive_hold::point::draw;
		else
			return std::nullopt;
		return hold;
	}
}

std::string describe(const drive_hold &hold)
{
	std::ostringstream out;
	out << "held at " << point_name(hold.where) << " after " << hold.passes << " passes, " << hold.draws
		<< " draws and " << hold.reads << " clock readings, the clock reading " << hold.clock;
	return out.str();
}

// The socket is made before the game starts, so its path can be handed over in the environment. On
// a failed connection the hold stays empty and no start hold is awaited.
game_drive::game_drive(const std::function<void(game_options &)> &tweak)
{
	channel = std::make_unique<line_socket>(channel_dir.file(socket_name));
	// The drive's environment entries are added before `tweak` runs, so a tweak can add to or
	// change them.
	game = std::make_unique<game_session>([&](game_options &options) {
		options.extra_environment.push_back(std::string("LD_PRELOAD=") + game_paths::test_drive);
		options.extra_environment.push_back(std::string(drive_protocol::socket_variable) + "=" + channel->path());
		if (tweak)
			tweak(options);
	});
	if (!channel->accept_connection(waits::window))
	{
		ADD_FAILURE() << "the game did not reach the drive\n" << game->report();
		return;
	}
	wait_for_hold(drive_waits::hold, "start");
}

// A game still held is sent run_free, so it is not left waiting on the closed drive.
game_drive::~game_drive()
{
	if (hold)
		run_free();
}

bool game_drive::send(const std::string &line)
{
	if (channel->send_line(line))
		return true;
	ADD_FAILURE() << "the drive has gone (\"" << line << "\" not sent)\n" << game->report();
	return false;
}

bool game_drive::wait_for_hold(std::chrono::milliseconds timeout, const std::string &what)
{
	// Cleared first, so a timeout or an unparsable line leaves no hold and returns false.
	hold.reset();
	auto line = channel->receive_line(timeout);
	if (line)
		hold = parse_hold(*line);
	if (!hold)
		ADD_FAILURE() << "the game did not hold " << what << " within " << timeout.count() << " ms"
					  << (line ? " (the drive said \"" + *line + "\")" : std::string()) << "\n"
					  << game->report();
	return hold.has_value();
}

void game_drive::set_clock(unsigned int ms)
{
	send(std::string(drive_protocol::set_clock) + " " + std::to_string(ms));
}

void game_drive::script_draws(const std::vector<int> &draws)
{
	std::string line = drive_protocol::script_draws;
	for (int draw : draws)
		line += " " + std::to_string(draw);
	send(line);
}

bool game_drive::run_passes(long count, unsigned int step_ms)
{
	if (!send(std::string(drive_protocol::run_passes) + " " + std::to_string(count) + " " + std::to_string(step_ms)))
		return false;
	// The timeout grows with the work: drive_waits::hold plus drive_waits::per_pass for each pass
	// asked for.
	return wait_for_hold(drive_waits::hold + count * drive_waits::per_pass,
		"at the swap of " + std::to_string(count) + " more passes");
}

bool game_drive::run_to_draw(long count)
{
	if (!send(std::string(drive_protocol::run_to_draw) + " " + std::to_string(count)))
		return false;
	return wait_for_hold(drive_waits::hold, "at " + std::to_string(count) + " more draws");
}

// The two scripted draws are consumed by the serve, in vx then vy order, so the hold comes right
// after them.
bool game_drive::run_start_up(unsigned int clock_ms, int vx_draw, int vy_draw)
{
	set_clock(clock_ms);
	script_draws({vx_draw, vy_draw});
	const int serve_draws = 2;
	return run_to_draw(serve_draws);
}

// The send is not checked. The hold is cleared so that the destructor does not release the game a
// second time.
void game_drive::run_free()
{
	channel->send_line(drive_protocol::run_free);
	channel->close_connection();
	hold.reset();
}

std::vector<unsigned int> game_drive::pass_readings()
{
	std::vector<unsigned int> readings;
	if (!send(drive_protocol::ask_readings))
		return readings;
	auto line = channel->receive_line(drive_waits::hold);
	std::istringstream in(line.value_or(""));
	std::string word;
	in >> word;
	// The reply must echo the ask_readings word. The numbers after it are read until the first
	// non-number. A failed send or a wrong reply gives an empty vector.
	if (word != drive_protocol::ask_readings)
	{
		ADD_FAILURE() << "the drive gave no readings\n" << game->report();
		return readings;
	}
	unsigned int reading;
	while (in >> reading)
		readings.push_back(reading);
	return readings;
}

std::optional<game_window> game_drive::window()
{
	// Only a found window is kept. After a failed lookup, the next call waits for the window
	// again.
	if (!found_window)
		found_window = game->wait_for_window();
	return found_window;
}

std::optional<rgb_image> game_drive::grab_frame()
{
	auto drawing = window();
	if (!drawing)
		return std::nullopt;
	return grab_window(game->x(), drawing->drawing);
}
