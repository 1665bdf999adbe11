#pragma once
// A private Xvfb for one test: 1280x1024x24, no TCP, on whatever display number is free.

#include "child_process.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

class x_server
{
public:
	static constexpr int screen_width = 1280;
	static constexpr int screen_height = 1024;

	// Starts Xvfb and waits (bounded) until it reports its display number; throws on failure.
	// `extra_arguments` go after the usual ones, so they can override them (a later -screen 0).
	explicit x_server(const std::vector<std::string> &extra_arguments = {});
	~x_server();  // stops the server by pid

	x_server(const x_server &) = delete;
	x_server &operator=(const x_server &) = delete;

	const std::string &display_name() const { return name; }  // ":N"
	std::string log() const { return process->output_report(); }

private:
	std::unique_ptr<child_process> process;
	std::string name;
};

// A client connection of the test's own; X errors are logged instead of ending the test process
// (windows of the game come and go under our feet).
class x_connection
{
public:
	explicit x_connection(const std::string &display_name);
	~x_connection();

	x_connection(const x_connection &) = delete;
	x_connection &operator=(const x_connection &) = delete;

	Display *display() const { return handle; }
	Window root() const { return DefaultRootWindow(handle); }
	operator Display *() const { return handle; }

private:
	Display *handle = nullptr;
};
