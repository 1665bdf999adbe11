// The game driven pass by pass for the end-to-end tests. Preloaded into the game, it stands in
// front of the SDK's clock (CL_System::get_time), the buffer swap (the end of a pass) and the
// run-time library's rand, and takes its orders from the test over the socket that
// drive_protocol.h names. The clock reads what the test set; the game is held inside the swap
// that ends a pass, after the frame is on the server, until the test lets it go on; rand gives
// the test's draws while it has any and the real generator's after. Without the socket's
// variable every call goes straight to the real function.
//
// Everything here runs on the game's main thread: the game calls the three from it, and of the
// SDK's other threads none reads the clock or draws (the sound mixer is paced by its device).

#include "drive_protocol.h"
#include "swap_wrapper.h"

// Built with hidden symbols; the SDK's class keeps the default, so its clock can be exported.
#pragma GCC visibility push(default)
#include <ClanLib/Core/System/system.h>
#pragma GCC visibility pop

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	const char *const clock_symbol = "_ZN9CL_System8get_timeEv";

	template <class Function>
	Function next_function(const char *name)
	{
		return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
	}

	unsigned int real_clock()
	{
		static const auto next = next_function<unsigned int (*)()>(clock_symbol);
		return next();
	}

	int real_rand()
	{
		static const auto next = next_function<int (*)()>("rand");
		return next();
	}

	long long monotonic_ms()
	{
		timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
	}

	enum class hold_point
	{
		none,
		swap,
		draw,
	};

	struct drive_state
	{
		int channel = -1;  // the test's socket; -1 when not driven or let go
		std::string pending_input;

		unsigned int clock = 0;
		// Once let go, the clock moves with real time from where the test left it.
		bool free_running = false;
		unsigned int free_from = 0;
		long long free_since_ms = 0;

		hold_point until = hold_point::none;
		long remaining = 0;       // swaps or draws still to go before the hold
		unsigned int step = 0;    // ms the clock moves on as each pass of a run is let go

		std::deque<int> script;   // draws still to give

		unsigned long passes = 0, draws = 0, reads = 0;
		unsigned int last_reading = 0;
		std::vector<unsigned int> pass_readings;  // the last reading before each swap
	};

	drive_state &drive()
	{
		static drive_state state;
		return state;
	}

	bool driven()
	{
		return drive().channel >= 0 || drive().free_running;
	}

	void send_line(const std::string &line)
	{
		drive_state &d = drive();
		const std::string text = line + "\n";
		size_t sent = 0;
		while (d.channel >= 0 && sent < text.size())
		{
			const ssize_t n = write(d.channel, text.data() + sent, text.size() - sent);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0)
				return;
			sent += static_cast<size_t>(n);
		}
	}

	// The next command line; false when the test has gone.
	bool receive_line(std::string &line)
	{
		drive_state &d = drive();
		for (;;)
		{
			const size_t end = d.pending_input.find('\n');
			if (end != std::string::npos)
			{
				line = d.pending_input.substr(0, end);
				d.pending_input.erase(0, end + 1);
				return true;
			}
			char buffer[4096];
			const ssize_t n = read(d.channel, buffer, sizeof buffer);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0)
				return false;
			d.pending_input.append(buffer, static_cast<size_t>(n));
		}
	}

	void let_go()
	{
		drive_state &d = drive();
		d.free_from = d.clock;
		d.free_since_ms = monotonic_ms();
		d.free_running = true;
		d.until = hold_point::none;
		if (d.channel >= 0)
			close(d.channel);
		d.channel = -1;
	}

	// Reports the hold, then takes commands until one lets the game go on.
	void hold(const char *where)
	{
		drive_state &d = drive();
		std::ostringstream report;
		report << drive_protocol::held << ' ' << where << ' ' << d.passes << ' ' << d.draws << ' ' << d.reads << ' '
			   << d.clock;
		send_line(report.str());

		std::string line;
		while (receive_line(line))
		{
			std::istringstream command(line);
			std::string word;
			command >> word;
			if (word == drive_protocol::set_clock)
				command >> d.clock;
			else if (word == drive_protocol::script_draws)
			{
				int draw;
				while (command >> draw)
					d.script.push_back(draw);
			}
			else if (word == drive_protocol::ask_readings)
			{
				std::ostringstream answer;
				answer << drive_protocol::ask_readings;
				for (unsigned int reading : d.pass_readings)
					answer << ' ' << reading;
				send_line(answer.str());
			}
			else if (word == drive_protocol::run_passes)
			{
				long count = 0;
				command >> count >> d.step;
				if (count < 1)
					continue;
				d.until = hold_point::swap;
				d.remaining = count;
				d.clock += d.step;
				return;
			}
			else if (word == drive_protocol::run_to_draw)
			{
				long count = 0;
				command >> count;
				if (count < 1)
					continue;
				d.until = hold_point::draw;
				d.remaining = count;
				return;
			}
			else if (word == drive_protocol::run_free)
			{
				let_go();
				return;
			}
			else
				std::fprintf(stderr, "volbex test drive: unknown command \"%s\"\n", line.c_str());
		}
		// The test has gone: the game runs on by itself, to be ended as any other.
		let_go();
	}

	__attribute__((constructor)) void connect_to_test()
	{
		const char *path = std::getenv(drive_protocol::socket_variable);
		if (!path || !*path)
			return;
		const int channel = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_un address{};
		address.sun_family = AF_UNIX;
		std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
		if (channel < 0 || connect(channel, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
		{
			std::fprintf(stderr, "volbex test drive: cannot reach %s: %s\n", path, std::strerror(errno));
			if (channel >= 0)
				close(channel);
			return;
		}
		drive().channel = channel;
		hold(drive_protocol::at_start);
	}
}

// Built with hidden symbols: the three stand-ins must be seen by the game and the SDK.
#pragma GCC visibility push(default)

unsigned int CL_System::get_time()
{
	if (!driven())
		return real_clock();
	drive_state &d = drive();
	const unsigned int reading = d.free_running
		? d.free_from + static_cast<unsigned int>(monotonic_ms() - d.free_since_ms)
		: d.clock;
	++d.reads;
	d.last_reading = reading;
	return reading;
}

extern "C" int rand()
{
	if (!driven())
		return real_rand();
	drive_state &d = drive();
	++d.draws;
	if (d.until == hold_point::draw && --d.remaining == 0)
	{
		d.until = hold_point::none;
		hold(drive_protocol::at_draw);
	}
	if (d.script.empty())
		return real_rand();
	const int draw = d.script.front();
	d.script.pop_front();
	return draw;
}

#pragma GCC visibility pop

void after_buffer_swap(Display *display, GLXDrawable)
{
	if (!driven())
		return;
	drive_state &d = drive();
	++d.passes;
	d.pass_readings.push_back(d.last_reading);
	if (d.until != hold_point::swap)
		return;
	if (--d.remaining > 0)
	{
		d.clock += d.step;
		return;
	}
	d.until = hold_point::none;
	// The test grabs the frame on a connection of its own: the swap's image must be on the
	// server before the test hears of the hold.
	XSync(display, False);
	hold(drive_protocol::at_swap);
	// The sync above may have queued events already, and then the SDK's pump only takes what
	// is queued, leaving what the test sent during the hold for a pass later. A second sync
	// reads everything the server has sent by now, so the keep-alive right after this takes
	// all the test's input.
	XSync(display, False);
}
