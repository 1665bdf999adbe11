/*
 * Launches Xvfb on a free display and opens client connections to it that log X errors instead of
 * exiting. Xvfb reports its display number through a pipe whose write end it receives as
 * descriptor 3 for -displayfd. The constructor owns both pipe ends until the child has its copy.
 * It then closes the write end, so a dead Xvfb reads as end of file, and closes the read end on
 * every path.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace
{
	const int display_fd_in_child = 3;
	const auto start_timeout = std::chrono::seconds(30);

	int log_x_error(Display *display, XErrorEvent *error)
	{
		char text[256];
		XGetErrorText(display, error->error_code, text, sizeof text);
		std::fprintf(stderr, "[e2e] X error (ignored): %s, request %d, resource 0x%lx\n", text, error->request_code,
			error->resourceid);
		// Xlib ignores this return value. The handler only prints, so a failed request does not
		// end the test process.
		return 0;
	}

	// Reads the display number line Xvfb writes to -displayfd.
	std::string read_display_number(int fd, child_process &server)
	{
		std::string text;
		auto deadline = std::chrono::steady_clock::now() + start_timeout;
		while (text.find('\n') == std::string::npos)
		{
			auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
			if (left.count() <= 0)
				throw std::runtime_error("Xvfb did not report its display in time\n" + server.output_report());
			pollfd request{fd, POLLIN, 0};
			// A poll timeout or error loops back to the deadline check, which throws once time is
			// up.
			if (poll(&request, 1, static_cast<int>(left.count())) <= 0)
				continue;
			char buffer[64];
			ssize_t count = read(fd, buffer, sizeof buffer);
			if (count <= 0)
				throw std::runtime_error("Xvfb ended before reporting its display\n" + server.output_report());
			text.append(buffer, static_cast<size_t>(count));
		}
		// Only the first line counts; for example, "1\n" gives "1", which the constructor prefixes
		// to make ":1".
		return text.substr(0, text.find('\n'));
	}
}

x_server::x_server(const std::vector<std::string> &extra_arguments)
{
	int display_pipe[2];
	if (pipe2(display_pipe, O_CLOEXEC) != 0)
		throw std::runtime_error("pipe2 failed");

	process_options options;
	options.argv = {"Xvfb", "-displayfd", std::to_string(display_fd_in_child), "-screen", "0",
		std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24", "-nolisten", "tcp", "-noreset"};
	options.argv.insert(options.argv.end(), extra_arguments.begin(), extra_arguments.end());
	options.environment = {"PATH=/usr/bin:/bin"};
	options.pass_fd = display_pipe[1];
	options.target_fd = display_fd_in_child;
	try
	{
		process = std::make_unique<child_process>(options);
	}
	catch (...)
	{
		close(display_pipe[0]);
		close(display_pipe[1]);
		throw;
	}
	// Once the parent's write end is closed, the child holds the only one, so a read of 0 bytes
	// means Xvfb has ended.
	close(display_pipe[1]);
	try
	{
		name = ":" + read_display_number(display_pipe[0], *process);
	}
	catch (...)
	{
		close(display_pipe[0]);
		throw;
	}
	close(display_pipe[0]);
}

x_server::~x_server()
{
	process->stop();
}

x_connection::x_connection(const std::string &display_name)
{
	// The function-local static installs the process-wide handler only once, on the first
	// connection opened.
	static const bool handler_installed = (XSetErrorHandler(log_x_error), true);
	(void)handler_installed;
	handle = XOpenDisplay(display_name.c_str());
	if (!handle)
		throw std::runtime_error("cannot open X display " + display_name);
	// The programs started while it is open must not inherit this connection.
	fcntl(ConnectionNumber(handle), F_SETFD, FD_CLOEXEC);
}

x_connection::~x_connection()
{
	XCloseDisplay(handle);
}
