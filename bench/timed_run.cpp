/*
 * Runs one program for a fixed time and measures it. run_program copies the data file into a fresh
 * temporary folder, builds a minimal environment that preloads the swap counter, then forks and
 * execs the program. It waits the set time and hands over to end_with_escape, which sends Escape
 * to the program's window until it exits or is killed. wait4's rusage then gives peak memory and
 * CPU time, and the record the counter wrote at exit gives the swap count and stamps for the pass
 * rate and startup time. Any step that fails leaves ok false, with a failure text ending in the
 * tail of the program's stderr.
 */
#include "timed_run.h"

#include "swap_record.h"
#include "temp_dir.h"
#include "x_window.h"

#include <X11/keysym.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

static const char *const data_file_name = "volbex.dat";
static const auto poll_interval = std::chrono::milliseconds(10);
static const auto window_grace = std::chrono::seconds(5);
static const auto exit_grace = std::chrono::seconds(10);
static const auto escape_repeat = std::chrono::seconds(2);
static const std::size_t stderr_tail_length = 2000;
static const int exec_failed_code = 127;  // as a shell reports a command it cannot run

// Settings of the machine's graphics stack that a caller may fix for both programs alike.
static const char *const passed_through_variables[] = {"LP_NUM_THREADS", "GALLIUM_DRIVER", "LIBGL_ALWAYS_SOFTWARE"};

namespace
{
	// Carries the one successful wait4 result between poll_end, end_with_escape and run_program.
	// Once ended is set the child is reaped, and status and usage hold its final values.
	struct Child_End
	{
		bool ended = false;
		int status = 0;
		rusage usage{};
	};

	bool poll_end(pid_t pid, Child_End &end)
	{
		// With WNOHANG, wait4 returns 0 while the child still runs. Only a return equal to pid
		// marks it ended, and the ended check keeps a reaped pid from being waited on again.
		if (!end.ended && wait4(pid, &end.status, WNOHANG, &end.usage) == pid)
			end.ended = true;
		return end.ended;
	}

	std::string read_tail(const fs::path &file)
	{
		std::ifstream in(file);
		std::stringstream text;
		text << in.rdbuf();
		std::string all = text.str();
		// Keeps the last stderr_tail_length characters, so a program that writes a lot adds at
		// most 2000 of them to the failure text.
		return all.size() > stderr_tail_length ? all.substr(all.size() - stderr_tail_length) : all;
	}

	std::string describe_status(int status)
	{
		if (WIFEXITED(status))
			return "exit code " + std::to_string(WEXITSTATUS(status));
		if (WIFSIGNALED(status))
			return "signal " + std::to_string(WTERMSIG(status));
		return "status " + std::to_string(status);
	}
}

// The program sees only these variables plus the three graphics settings copied from the runner
// when set. HOME and XDG_RUNTIME_DIR point at new folders inside the scratch folder, so each run
// starts with empty ones.
static std::vector<std::string> make_environment(const Run_Settings &settings, const temp_dir &scratch)
{
	const fs::path folder = scratch.path();
	const std::string home = scratch.make_subdir("home");
	const std::string runtime = scratch.make_private_subdir("runtime");
	const fs::path pulse_config = folder / "pulse-client.conf";
	// With autospawn off, the sound client cannot start a server when the socket named in
	// PULSE_SERVER is missing.
	std::ofstream(pulse_config) << "autospawn = no\n";

	std::vector<std::string> environment = {
		"PATH=/usr/bin:/bin",
		"DISPLAY=" + settings.display_name,
		"HOME=" + home,
		"XDG_RUNTIME_DIR=" + runtime,
		// No sound server: the socket named here never exists and none may be started.
		"PULSE_SERVER=unix:" + (folder / "no-sound-server").string(),
		"PULSE_CLIENTCONFIG=" + pulse_config.string(),
		"LD_PRELOAD=" + settings.counter_library,
		std::string(swap_record::file_variable) + "=" + (folder / "swaps").string(),
	};
	for (const char *name : passed_through_variables)
		if (const char *value = std::getenv(name))
			environment.push_back(std::string(name) + "=" + value);
	return environment;
}

static pid_t start_program(const Measured_Program &program, const fs::path &folder,
	const std::vector<std::string> &environment)
{
	// execve takes non-const pointers, hence the casts. The strings they point into belong to
	// program and environment, which the child still holds when it calls execve.
	std::vector<char *> argv = {const_cast<char *>(program.binary.c_str()), nullptr};
	std::vector<char *> envp;
	for (const std::string &entry : environment)
		envp.push_back(const_cast<char *>(entry.c_str()));
	envp.push_back(nullptr);
	const std::string stderr_path = (folder / "stderr.log").string();

	const pid_t pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0)
	{
		// The game writes a line per hit; /dev/null takes them without ever blocking it.
		const int null_fd = open("/dev/null", O_RDWR);
		// stderr goes to a file in the run folder, which run_program reads back with read_tail
		// when the run fails. If the file cannot be opened, stderr goes to /dev/null.
		const int err_fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(null_fd, STDIN_FILENO);
		dup2(null_fd, STDOUT_FILENO);
		dup2(err_fd >= 0 ? err_fd : null_fd, STDERR_FILENO);
		// The data file was copied into this folder, so the program finds it by its relative name.
		if (chdir(folder.c_str()) != 0)
			_exit(126);
		execve(argv[0], argv.data(), envp.data());
		// 127 here and 126 above tell a failed exec from a failed chdir in the status that
		// describe_status reports.
		_exit(exec_failed_code);
	}
	return pid;
}

static Window find_top_level(x_connection &x, const std::string &title)
{
	const std::vector<Window> found = find_top_level_windows(x, title);
	return found.empty() ? None : found.front();
}

// As a player ends it: Escape in the focused drawing window, the SDK's child of its top-level.
static void send_escape(Runner_Display &display, Window top_level)
{
	Window drawing = top_level;
	if (const auto size = get_window_geometry(display.x, top_level))
		drawing = find_descendant_of_size(display.x, top_level, size->width, size->height).value_or(top_level);
	display.input.focus(drawing);
	display.input.tap_key(XK_Escape);
}

// Sends Escape until the program ends or the grace runs out; false if it had to be killed.
static bool end_with_escape(pid_t pid, const std::string &title, Runner_Display &display, Child_End &end,
	std::string &failure)
{
	Window window = None;
	const auto window_deadline = std::chrono::steady_clock::now() + window_grace;
	// Waits up to window_grace for the window, stopping early if the program ends first.
	while ((window = find_top_level(display.x, title)) == None && !poll_end(pid, end))
	{
		if (std::chrono::steady_clock::now() > window_deadline)
			break;
		std::this_thread::sleep_for(poll_interval);
	}
	// A program that ended before any Escape was sent counts as failed, even with exit code 0.
	if (end.ended)
	{
		failure = "ended before Escape (" + describe_status(end.status) + ")";
		return false;
	}
	// Without a window no Escape can be sent. The loop below still waits exit_grace and then
	// kills, so the child is always reaped before returning.
	if (window == None)
		failure = "no window titled \"" + title + "\"";

	const auto exit_deadline = std::chrono::steady_clock::now() + exit_grace;
	// Starting at now sends the first Escape at once, then again every 2 s while the program is
	// still running.
	auto next_escape = std::chrono::steady_clock::now();
	while (!poll_end(pid, end))
	{
		const auto now = std::chrono::steady_clock::now();
		if (now > exit_deadline)
		{
			kill(pid, SIGKILL);
			wait4(pid, &end.status, 0, &end.usage);
			end.ended = true;
			if (failure.empty())
				failure = "did not end on Escape; killed";
			return false;
		}
		if (window != None && now >= next_escape)
		{
			send_escape(display, window);
			next_escape = now + escape_repeat;
		}
		std::this_thread::sleep_for(poll_interval);
	}
	// A missing window fails the run even when the program exited with code 0 on its own.
	if (!failure.empty())
		return false;
	if (!WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0)
	{
		failure = "ended with " + describe_status(end.status);
		return false;
	}
	return true;
}

static bool read_swap_record(const fs::path &file, long long &swaps, std::int64_t &first_ns, std::int64_t &last_ns)
{
	std::ifstream in(file);
	std::string key;
	long long value = 0;
	int found = 0;
	while (in >> key >> value)
	{
		if (key == swap_record::swaps_key)
			swaps = value, ++found;
		else if (key == swap_record::first_swap_key)
			first_ns = value, ++found;
		else if (key == swap_record::last_swap_key)
			last_ns = value, ++found;
	}
	return found == 3;
}

Run_Result run_program(const Measured_Program &program, const Run_Settings &settings, Runner_Display &display)
{
	Run_Result result;
	temp_dir scratch("volbex-bench");
	const fs::path folder = scratch.path();
	fs::copy_file(settings.data_file, folder / data_file_name);
	const std::vector<std::string> environment = make_environment(settings, scratch);

	const std::int64_t start_ns = swap_record::monotonic_ns();
	const pid_t pid = start_program(program, folder, environment);

	Child_End end;
	const auto escape_time = std::chrono::steady_clock::now() + std::chrono::duration<double>(settings.seconds);
	while (std::chrono::steady_clock::now() < escape_time && !poll_end(pid, end))
		std::this_thread::sleep_for(poll_interval);

	std::string failure;
	const bool ended_by_escape = end_with_escape(pid, program.window_title, display, end, failure);

	// ru_maxrss counts kibibytes on Linux, so dividing by 1024 gives MiB.
	result.max_rss_mib = end.usage.ru_maxrss / 1024.0;
	result.cpu_seconds = end.usage.ru_utime.tv_sec + end.usage.ru_utime.tv_usec / 1e6 + end.usage.ru_stime.tv_sec +
		end.usage.ru_stime.tv_usec / 1e6;

	std::int64_t first_ns = 0, last_ns = 0;
	// Checked in order: a failed ending, a missing or partial record, then too few swaps. Only a
	// run past all three gets ok and its rates.
	if (!ended_by_escape)
		result.failure = failure;
	else if (!read_swap_record(folder / "swaps", result.swaps, first_ns, last_ns))
		result.failure = "the swap counter wrote no record";
	else if (result.swaps < 2 || last_ns <= first_ns)
		result.failure = "fewer than two swaps";
	else
	{
		result.ok = true;
		// n swaps span n - 1 intervals: 501 swaps with the last 5 s after the first give 500 / 5 =
		// 100 passes per second.
		result.passes_per_second = (result.swaps - 1) / ((last_ns - first_ns) / 1e9);
		// start_ns was taken just before fork, on the same monotonic clock the counter stamps
		// with, so startup covers exec, loading and drawing the first frame.
		result.startup_seconds = (first_ns - start_ns) / 1e9;
	}
	if (!result.ok)
		result.failure += "\n" + read_tail(folder / "stderr.log");
	return result;
}
