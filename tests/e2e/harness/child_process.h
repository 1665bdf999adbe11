#pragma once
// A helper process the tests start: spawned with an explicit environment, its standard output and
// error drained continuously by threads (a full pipe would stall it), and stopped by its pid.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct exit_status
{
	bool exited = false;   // ended by exit(); otherwise by `signal`
	int code = -1;
	int signal = 0;

	bool success() const { return exited && code == 0; }
	std::string describe() const;
};

struct process_options
{
	std::vector<std::string> argv;         // argv[0] is the path to run (or a name looked up in PATH)
	std::vector<std::string> environment;  // complete environment, "NAME=value"; nothing is inherited
	std::string working_dir;               // empty: the test's own
	// A descriptor of ours the child gets as `target_fd` (e.g. Xvfb's -displayfd); -1 for none.
	int pass_fd = -1;
	int target_fd = 3;
	// The child's standard output is a pipe whose reading end is closed as soon as the child has
	// started: every write it makes there fails (EPIPE, and SIGPIPE unless it ignores that).
	bool stdout_reader_gone = false;
};

class child_process
{
public:
	explicit child_process(const process_options &options);
	~child_process();  // stops the process if it still runs

	child_process(const child_process &) = delete;
	child_process &operator=(const child_process &) = delete;

	pid_t pid() const { return child_pid; }

	// Still running (not yet reaped)?
	bool running();

	// Waits up to `timeout` for the process to end; nothing if it is still running then.
	std::optional<exit_status> wait_for_exit(std::chrono::milliseconds timeout);

	// SIGTERM, a bounded wait, then SIGKILL. Returns how it ended (unset if it had ended before).
	std::optional<exit_status> stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

	// The status once it has ended.
	std::optional<exit_status> status() const;

	// Everything read so far.
	std::string stdout_text() const;
	std::string stderr_text() const;

	// Waits until the standard output / error read so far satisfies `condition`.
	bool wait_for_stdout(const std::function<bool(const std::string &)> &condition, std::chrono::milliseconds timeout);
	bool wait_for_stderr(const std::function<bool(const std::string &)> &condition, std::chrono::milliseconds timeout);

	// Standard output and error both, labelled, for failure messages.
	std::string output_report() const;

private:
	struct captured_stream
	{
		int fd = -1;
		std::string text;
		std::thread reader;
	};

	void read_stream(captured_stream &stream);
	bool wait_for(const captured_stream &stream, const std::function<bool(const std::string &)> &condition,
		std::chrono::milliseconds timeout);
	bool reap(bool block);
	void finish_readers();

	std::string program_name;
	pid_t child_pid = -1;
	std::optional<exit_status> final_status;

	mutable std::mutex output_mutex;
	std::condition_variable output_changed;
	captured_stream out, err;
	std::atomic<bool> readers_may_stop{false};
};

// The process's environment entry NAME=value from this test process's own, if set.
std::optional<std::string> inherited_env(const char *name);
