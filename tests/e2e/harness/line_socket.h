#pragma once
// A Unix stream socket that a test listens on before it starts a program, and the one
// connection it then takes, carrying text lines. Every wait is bounded.

#include <chrono>
#include <optional>
#include <string>

class line_socket
{
public:
	// Listens at `path` (which must not exist yet).
	explicit line_socket(const std::string &path);
	~line_socket();
	line_socket(const line_socket &) = delete;
	line_socket &operator=(const line_socket &) = delete;

	const std::string &path() const { return socket_path; }

	// Waits up to `timeout` for the program to connect; false if it did not.
	bool accept_connection(std::chrono::milliseconds timeout);
	bool connected() const { return connection >= 0; }

	// Sends one line (a line feed is added); false if the other side has gone.
	bool send_line(const std::string &line);
	// The next line, without its line feed; nothing after `timeout` or when the other side has
	// closed the connection.
	std::optional<std::string> receive_line(std::chrono::milliseconds timeout);

	void close_connection();

private:
	std::string socket_path;
	int listener = -1;
	int connection = -1;
	std::string pending;
};
