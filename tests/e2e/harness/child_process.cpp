/*
 * Runs a helper process with fork and exec, reporting a failed exec or chdir back through a
 * close-on-exec pipe. Two reader threads drain standard output and error into strings guarded by
 * one mutex, and a condition variable wakes waiters on that text at each append. Reaping is polled
 * with waitpid. Once the child is reaped, the readers may stop at their next quiet spell, so both
 * reap and the destructor end with the threads joined.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
	const auto reap_poll_interval = std::chrono::milliseconds(5);
	// Once the process has gone, a reader stops at the first quiet spell of this length: a
	// grandchild that kept the pipe open must not hold the test up.
	const int drain_quiet_ms = 100;

	// The pointers borrow from the strings, which must outlive the result; a trailing null ends
	// the list as exec expects.
	std::vector<char *> c_strings(const std::vector<std::string> &strings)
	{
		std::vector<char *> result;
		for (const auto &s : strings)
			result.push_back(const_cast<char *>(s.c_str()));
		result.push_back(nullptr);
		return result;
	}

	// A status that is neither an exit nor a signal keeps the defaults: not exited, code -1,
	// signal 0.
	exit_status decode(int wait_status)
	{
		exit_status status;
		if (WIFEXITED(wait_status))
		{
			status.exited = true;
			status.code = WEXITSTATUS(wait_status);
		}
		else if (WIFSIGNALED(wait_status))
		{
			status.signal = WTERMSIG(wait_status);
		}
		return status;
	}
}

std::string exit_status::describe() const
{
	if (exited)
		return "exit code " + std::to_string(code);
	return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

std::optional<std::string> inherited_env(const char *name)
{
	const char *value = std::getenv(name);
	if (!value)
		return std::nullopt;
	return std::string(name) + "=" + value;
}

child_process::child_process(const process_options &options)
{
	if (options.argv.empty())
		throw std::invalid_argument("child_process: empty argv");
	program_name = options.argv[0];

	int out_pipe[2], err_pipe[2], exec_error_pipe[2];
	// All three pairs are close-on-exec, so the child keeps only what dup2 copies onto 0, 1, 2 and
	// the target descriptor.
	if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0 || pipe2(exec_error_pipe, O_CLOEXEC) != 0)
		throw std::runtime_error("pipe2 failed: " + std::string(strerror(errno)));
	int dev_null = open("/dev/null", O_RDONLY | O_CLOEXEC);

	// Everything the child needs is made before fork: after it, only async-signal-safe calls.
	auto argv = c_strings(options.argv);
	auto envp = c_strings(options.environment);
	const char *working_dir = options.working_dir.empty() ? nullptr : options.working_dir.c_str();
	// A name with no slash is looked up in PATH by execvpe; anything else is run as given.
	const bool search_path = program_name.find('/') == std::string::npos;
	const pid_t parent = getpid();

	child_pid = fork();
	if (child_pid == 0)
	{
		// Should the test die without stopping us (a crash, a ctest timeout), go too. The signal
		// follows the forking thread, which is the test's own: no helper threads start processes.
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		// If the parent exited between fork and prctl, the death signal would never come, so the
		// child leaves at once.
		if (getppid() != parent)
			_exit(127);
		dup2(dev_null, STDIN_FILENO);
		dup2(out_pipe[1], STDOUT_FILENO);
		dup2(err_pipe[1], STDERR_FILENO);
		if (options.pass_fd >= 0)
			dup2(options.pass_fd, options.target_fd);
		// gtest or ctest may have signals blocked or ignored; the child starts clean.
		sigset_t none;
		sigemptyset(&none);
		sigprocmask(SIG_SETMASK, &none, nullptr);
		for (int signal_number = 1; signal_number < NSIG; ++signal_number)
			signal(signal_number, SIG_DFL);
		// A failed chdir is reported like a failed exec: its errno goes down the pipe and the
		// child exits with 127.
		if (working_dir && chdir(working_dir) != 0)
		{
			int error = errno;
			(void)!write(exec_error_pipe[1], &error, sizeof error);
			_exit(127);
		}
		if (search_path)
			execvpe(argv[0], argv.data(), envp.data());
		else
			execve(argv[0], argv.data(), envp.data());
		int error = errno;
		(void)!write(exec_error_pipe[1], &error, sizeof error);
		_exit(127);
	}

	int fork_error = errno;
	close(dev_null);
	// The parent drops its copies of the writing ends, so its reads see end of file once the
	// child's copies close.
	close(out_pipe[1]);
	close(err_pipe[1]);
	close(exec_error_pipe[1]);
	int exec_error = 0;
	bool exec_failed = false;
	if (child_pid > 0)
	{
		// The pipe closes on a successful exec, or brings the child's errno.
		ssize_t count;
		do
			count = read(exec_error_pipe[0], &exec_error, sizeof exec_error);
		while (count < 0 && errno == EINTR);
		// A full int means the child wrote an errno; a zero-length read means exec succeeded and
		// the pipe closed. A failed child is reaped here so it leaves no zombie.
		exec_failed = count == sizeof exec_error;
		if (exec_failed)
			waitpid(child_pid, nullptr, 0);
	}
	close(exec_error_pipe[0]);
	if (child_pid < 0 || exec_failed)
	{
		close(out_pipe[0]);
		close(err_pipe[0]);
		throw std::runtime_error(
			"could not start " + program_name + ": " + strerror(child_pid < 0 ? fork_error : exec_error));
	}

	// No reader thread starts for a closed stdout, so out.text stays empty.
	if (options.stdout_reader_gone)
		close(out_pipe[0]);
	else
	{
		out.fd = out_pipe[0];
		out.reader = std::thread([this] { read_stream(out); });
	}
	err.fd = err_pipe[0];
	err.reader = std::thread([this] { read_stream(err); });
}

child_process::~child_process()
{
	if (!final_status)
		stop();
	finish_readers();
}

void child_process::read_stream(captured_stream &stream)
{
	char buffer[4096];
	for (;;)
	{
		pollfd request{stream.fd, POLLIN, 0};
		// The short poll timeout lets the loop recheck readers_may_stop; until that flag is set,
		// quiet spells are simply waited out.
		int ready = poll(&request, 1, drain_quiet_ms);
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready == 0)
		{
			if (readers_may_stop)
				break;
			continue;
		}
		ssize_t count = read(stream.fd, buffer, sizeof buffer);
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0)
			break;
		{
			std::lock_guard<std::mutex> lock(output_mutex);
			stream.text.append(buffer, static_cast<size_t>(count));
		}
		output_changed.notify_all();
	}
	close(stream.fd);
	stream.fd = -1;
}

void child_process::finish_readers()
{
	// The readers still drain whatever arrives and stop at end of file or at their next 100 ms
	// quiet spell.
	readers_may_stop = true;
	if (out.reader.joinable())
		out.reader.join();
	if (err.reader.joinable())
		err.reader.join();
}

bool child_process::reap(bool block)
{
	if (final_status)
		return true;
	int wait_status = 0;
	pid_t result;
	do
		result = waitpid(child_pid, &wait_status, block ? 0 : WNOHANG);
	while (result < 0 && errno == EINTR);
	// Only a result equal to the pid records the status; with WNOHANG, 0 means the child still
	// runs.
	if (result == child_pid)
	{
		final_status = decode(wait_status);
		// Let the readers take what is left in the pipes, then stop.
		finish_readers();
		return true;
	}
	return false;
}

bool child_process::running()
{
	return !reap(false);
}

std::optional<exit_status> child_process::wait_for_exit(std::chrono::milliseconds timeout)
{
	auto deadline = std::chrono::steady_clock::now() + timeout;
	while (!reap(false))
	{
		if (std::chrono::steady_clock::now() >= deadline)
			return std::nullopt;
		std::this_thread::sleep_for(reap_poll_interval);
	}
	return final_status;
}

std::optional<exit_status> child_process::stop(std::chrono::milliseconds grace)
{
	// An already-ended process returns unset here, even though status() holds how it ended.
	if (reap(false))
		return std::nullopt;
	kill(child_pid, SIGTERM);
	if (auto status = wait_for_exit(grace))
		return status;
	kill(child_pid, SIGKILL);
	// After SIGKILL the wait blocks, since the process cannot ignore that signal.
	reap(true);
	return final_status;
}

std::optional<exit_status> child_process::status() const
{
	return final_status;
}

std::string child_process::stdout_text() const
{
	std::lock_guard<std::mutex> lock(output_mutex);
	return out.text;
}

std::string child_process::stderr_text() const
{
	std::lock_guard<std::mutex> lock(output_mutex);
	return err.text;
}

bool child_process::wait_for(const captured_stream &stream, const std::function<bool(const std::string &)> &condition,
	std::chrono::milliseconds timeout)
{
	std::unique_lock<std::mutex> lock(output_mutex);
	// The condition is checked before any wait and again on each notification, under the mutex, so
	// it sees the text as a reader last left it.
	return output_changed.wait_for(lock, timeout, [&] { return condition(stream.text); });
}

bool child_process::wait_for_stdout(const std::function<bool(const std::string &)> &condition,
	std::chrono::milliseconds timeout)
{
	return wait_for(out, condition, timeout);
}

bool child_process::wait_for_stderr(const std::function<bool(const std::string &)> &condition,
	std::chrono::milliseconds timeout)
{
	return wait_for(err, condition, timeout);
}

std::string child_process::output_report() const
{
	std::lock_guard<std::mutex> lock(output_mutex);
	return "--- " + program_name + " stdout ---\n" + out.text + "\n--- " + program_name + " stderr ---\n" + err.text +
		"\n---";
}
