#pragma once
// One measured run: a program started in a fresh working folder with the data file, no sound
// server and the swap counter preloaded, ended with Escape after a fixed time.

#include "x_input.h"
#include "x_server.h"

#include <string>

struct Measured_Program
{
	std::string label;         // as the table names it
	std::string binary;
	std::string window_title;  // how the runner finds the window to send Escape to
};

struct Run_Settings
{
	std::string display_name;
	std::string data_file;        // copied into each run's working folder as volbex.dat
	std::string counter_library;  // the LD_PRELOAD swap counter
	double seconds = 8;           // from process start to Escape
};

// The runner's own connection to the X server of the runs, and its synthetic keyboard.
struct Runner_Display
{
	x_connection &x;
	x_input &input;
};

struct Run_Result
{
	bool ok = false;
	std::string failure;            // why a run does not count, with the program's last words
	long long swaps = 0;
	double passes_per_second = 0;   // between the first and the last swap
	double startup_seconds = 0;     // from process start to the first swap
	double max_rss_mib = 0;         // ru_maxrss of the ended process
	double cpu_seconds = 0;         // user + system time of the whole process
};

Run_Result run_program(const Measured_Program &program, const Run_Settings &settings, Runner_Display &display);
