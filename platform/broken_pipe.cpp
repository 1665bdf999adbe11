#include "platform/broken_pipe.h"

#include <csignal>

void ignore_broken_pipe()
{
	// The game prints while it runs; a reader that went away must not kill it.
	std::signal(SIGPIPE, SIG_IGN);
}
