#pragma once
// The game binary run as a player would: in a fresh working directory holding the data file under
// test as "volbex.dat", with a controlled environment and, by default, no sound server to reach.

#include "child_process.h"
#include "temp_dir.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class data_file_kind
{
	copy,       // `data_file` is copied in as volbex.dat
	none,       // no volbex.dat at all
	directory,  // volbex.dat is a directory
	named_pipe, // volbex.dat is a named pipe nobody writes to
};

struct game_options
{
	std::string binary;       // the game executable
	std::string display;      // ":N"; empty: no DISPLAY in the environment at all
	data_file_kind data = data_file_kind::copy;
	std::string data_file;    // for data_file_kind::copy
	// "unix:/path/to/socket" of a sound server to use; unset: none is reachable.
	std::optional<std::string> pulse_server;
	// ALSA configuration for $HOME/.asoundrc; empty: none, or with a sound server, ALSA's default
	// device sent to it.
	std::string asoundrc;
	std::vector<std::string> extra_environment;
	// Run the game through this command (e.g. valgrind and its options); empty: directly.
	std::vector<std::string> wrapper;
	// Standard output goes to a pipe nobody reads: its reading end is closed at once.
	bool stdout_reader_gone = false;
};

// ALSA's default device sent to PulseAudio (an .asoundrc).
extern const char *const alsa_to_pulse_config;

class game_process
{
public:
	static constexpr const char *data_file_name = "volbex.dat";

	explicit game_process(const game_options &options);
	~game_process();  // stops the game by pid if it still runs

	const std::string &working_dir() const { return work.path(); }
	std::string data_file_path() const { return work.file(data_file_name); }

	child_process &process() { return *game; }
	const child_process &process() const { return *game; }
	pid_t pid() const { return game->pid(); }
	std::string stdout_text() const { return game->stdout_text(); }
	std::string stderr_text() const { return game->stderr_text(); }
	std::string output_report() const { return game->output_report(); }

	std::optional<exit_status> wait_for_exit(std::chrono::milliseconds timeout) { return game->wait_for_exit(timeout); }

private:
	temp_dir work{"volbex-game"};
	temp_dir home{"volbex-home"};
	std::unique_ptr<child_process> game;
};
