/*
 * Starts Xvfb as a child with -displayfd, reads the display number it writes down a pipe, and
 * keeps the child's process id for the destructor. The constructor throws when nothing arrives
 * within the timeout, after killing and reaping the child. The destructor asks with SIGTERM and
 * falls back to SIGKILL after a grace period.
 */
#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

static const int display_fd_in_child = 3;
static const int start_timeout_ms = 15000;
static const auto stop_grace = std::chrono::seconds(5);

Private_X_Server::Private_X_Server(const std::string &screen)
{
	int display_pipe[2];
	// O_CLOEXEC keeps both pipe ends out of any later exec; the child re-creates only the write
	// end at fd 3.
	if (pipe2(display_pipe, O_CLOEXEC) != 0)
		throw std::runtime_error("pipe2 failed");

	pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0)
	{
		// dup2 drops close-on-exec, so only the write end reaches Xvfb.
		dup2(display_pipe[1], display_fd_in_child);
		const int null_fd = open("/dev/null", O_RDWR);
		dup2(null_fd, STDIN_FILENO);
		dup2(null_fd, STDOUT_FILENO);
		dup2(null_fd, STDERR_FILENO);
		const std::string fd_text = std::to_string(display_fd_in_child);
		execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
			"-noreset", static_cast<char *>(nullptr));
		_exit(127);
	}
	close(display_pipe[1]);

	std::string text;
	// Reads until a newline because the number may arrive in pieces. For text "1\n" the name
	// becomes ":1". The 15 s timeout applies to each poll separately.
	while (text.find('\n') == std::string::npos)
	{
		pollfd request{display_pipe[0], POLLIN, 0};
		char buffer[64];
		ssize_t count = 0;
		if (poll(&request, 1, start_timeout_ms) <= 0 || (count = read(display_pipe[0], buffer, sizeof buffer)) <= 0)
		{
			close(display_pipe[0]);
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			throw std::runtime_error("Xvfb did not report a display (is the xvfb package installed?)");
		}
		text.append(buffer, static_cast<size_t>(count));
	}
	close(display_pipe[0]);
	name = ":" + text.substr(0, text.find('\n'));
}

Private_X_Server::~Private_X_Server()
{
	kill(pid, SIGTERM);
	const auto deadline = std::chrono::steady_clock::now() + stop_grace;
	// Polls without blocking every 20 ms. After 5 s it kills and waits, so the server is reaped
	// either way.
	while (waitpid(pid, nullptr, WNOHANG) == 0)
	{
		if (std::chrono::steady_clock::now() > deadline)
		{
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			return;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
}
