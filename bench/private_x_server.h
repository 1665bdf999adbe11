#pragma once
// One Xvfb of the benchmark's own for all its runs, stopped by its process id.

#include <sys/types.h>

#include <string>

class Private_X_Server
{
public:
	// Starts Xvfb with the given screen ("1280x1024x24") and waits for it to name its display.
	explicit Private_X_Server(const std::string &screen);
	~Private_X_Server();

	Private_X_Server(const Private_X_Server &) = delete;
	Private_X_Server &operator=(const Private_X_Server &) = delete;

	const std::string &display_name() const { return name; }

private:
	pid_t pid = -1;
	std::string name;
};
