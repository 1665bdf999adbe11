#pragma once
// A private PulseAudio daemon with one null sink, and a recorder of what is played into it.

#include "child_process.h"
#include "temp_dir.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class sound_server
{
public:
	static constexpr int sample_rate = 44100;
	static constexpr const char *sink_name = "volbex_null";

	// Starts the daemon and waits (bounded) until it answers; throws on failure.
	sound_server();
	~sound_server();  // stops the daemon by pid

	sound_server(const sound_server &) = delete;
	sound_server &operator=(const sound_server &) = delete;

	// PULSE_SERVER for clients.
	std::string pulse_server() const { return "unix:" + socket; }
	std::string log() const { return daemon->output_report(); }

	// The environment a pulse client tool (parec, paplay, pactl) of ours runs with.
	std::vector<std::string> client_environment() const;

	// Runs paplay on `sound_file` into the null sink and waits for it to finish; throws on failure.
	void play_file(const std::string &sound_file, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
	temp_dir dir{"volbex-pulse"};
	std::string socket;
	std::unique_ptr<child_process> daemon;
};

// Records the null sink's monitor as mono 16-bit samples at sound_server::sample_rate.
class sound_recorder
{
public:
	// Starts parec and waits (bounded) until it is connected and streaming.
	explicit sound_recorder(const sound_server &server);
	~sound_recorder();  // stops parec by pid

	// Samples recorded so far; time 0 is the first sample.
	std::vector<int16_t> samples() const;

	// Stops recording and returns everything recorded.
	std::vector<int16_t> stop();

private:
	std::unique_ptr<child_process> parec;
};
