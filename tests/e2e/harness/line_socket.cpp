/*
 * Serves one Unix stream connection carrying newline-terminated text. The constructor binds and
 * listens, accept_connection takes one peer, and send_line and receive_line then exchange whole
 * lines. Bytes read past a line feed are kept in `pending` for the next receive_line. Each wait
 * goes through wait_readable, which polls against an absolute deadline.
 */
#include "line_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace
{
	using clock_type = std::chrono::steady_clock;

	// Waits for `fd` to be readable until `deadline`; false on timeout.
	bool wait_readable(int fd, clock_type::time_point deadline)
	{
		for (;;)
		{
			// Truncation to milliseconds turns less than 1 ms left into a zero-timeout poll, which
			// still checks once.
			const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
			if (left.count() < 0)
				return false;
			pollfd entry{fd, POLLIN, 0};
			const int ready = poll(&entry, 1, static_cast<int>(left.count()));
			if (ready > 0)
				return true;
			if (ready == 0)
				return false;
			// EINTR goes round the loop again, with the time left recomputed; other poll errors
			// end the wait.
			if (errno != EINTR)
				return false;
		}
	}
}

line_socket::line_socket(const std::string &path) : socket_path(path)
{
	sockaddr_un address{};
	// sun_path must also hold the terminating NUL.
	if (path.size() >= sizeof address.sun_path)
		throw std::runtime_error("socket path too long: " + path);
	address.sun_family = AF_UNIX;
	std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
	// SOCK_CLOEXEC keeps the listener out of any program the test spawns.
	listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
		listen(listener, 1) != 0)
		throw std::runtime_error("cannot listen at " + path + ": " + std::strerror(errno));
}

line_socket::~line_socket()
{
	close_connection();
	if (listener >= 0)
		close(listener);
	// Removing the socket file lets a later line_socket bind at the same path, since bind fails on
	// an existing one.
	unlink(socket_path.c_str());
}

bool line_socket::accept_connection(std::chrono::milliseconds timeout)
{
	if (!wait_readable(listener, clock_type::now() + timeout))
		return false;
	connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
	return connection >= 0;
}

bool line_socket::send_line(const std::string &line)
{
	const std::string text = line + "\n";
	size_t sent = 0;
	while (connection >= 0 && sent < text.size())
	{
		// MSG_NOSIGNAL makes a vanished peer produce EPIPE instead of SIGPIPE. The loop resends
		// whatever a partial send left over.
		const ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		sent += static_cast<size_t>(n);
	}
	return connection >= 0;
}

std::optional<std::string> line_socket::receive_line(std::chrono::milliseconds timeout)
{
	const auto deadline = clock_type::now() + timeout;
	while (connection >= 0)
	{
		// For example, after reading "a\nb", this call returns "a" and "b" waits in `pending`.
		const size_t end = pending.find('\n');
		if (end != std::string::npos)
		{
			std::string line = pending.substr(0, end);
			pending.erase(0, end + 1);
			return line;
		}
		// All reads share the one deadline, so a line that arrives in pieces is still bounded by
		// `timeout`.
		if (!wait_readable(connection, deadline))
			return std::nullopt;
		char buffer[4096];
		const ssize_t n = read(connection, buffer, sizeof buffer);
		if (n < 0 && errno == EINTR)
			continue;
		// At end of stream, an unterminated tail stays in `pending` and is never returned.
		if (n <= 0)
			return std::nullopt;
		pending.append(buffer, static_cast<size_t>(n));
	}
	return std::nullopt;
}

void line_socket::close_connection()
{
	if (connection >= 0)
		close(connection);
	connection = -1;
}
