// Measures the game against the reference loop on one private X server: alternating runs of a
// fixed length, each ended by Escape, then the medians, their ratios and the aims.

#include "run_summary.h"
#include "timed_run.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

// Each round runs the game once and then the reference once, so both programs get this many
// counted runs. With all five runs succeeding, take_medians reports the third of each program's
// sorted values.
static const int default_rounds = 5;
static const double default_seconds = 8;
// Warm-up runs last at most this long. main takes the smaller of this and --seconds, so with
// --seconds 1 a warm-up lasts 1 s.
static const double warm_up_seconds = 2;

// Filled by parse_options. main uses it to pin processors, set niceness and set the rasterizer
// variable before the X server and any program exist, because every child inherits all three.
struct Bench_Options
{
	int rounds = default_rounds;
	double seconds = default_seconds;
	int cpus = 0;            // 0: whatever the runner was given
	int render_threads = -1; // -1: the renderer's own choice
	int niceness = 0;
	// Needed because main calls setpriority only when the option was given, and a niceness of 0
	// alone cannot tell "--nice 0" from no option.
	bool niceness_given = false;
	// end_with_escape finds each program's window by window_title. A title that doesn't match
	// makes every run of that program fail.
	Measured_Program game{"game", VOLBEX_GAME_BINARY, "Tamsel Game"};
	Measured_Program reference{"reference", VOLBEX_REFERENCE_BINARY, "Volbex Reference"};
	std::string data_file = VOLBEX_DATA_FILE;
	std::string counter_library = VOLBEX_FLIP_COUNTER;
};

static void print_usage(std::ostream &out)
{
	out << "usage: bench_run [--rounds N] [--seconds S] [--cpus N] [--render-threads N] [--nice N]\n"
		   "                 [--game PATH] [--reference PATH] [--reference-title TITLE]\n"
		   "                 [--data PATH] [--counter PATH]\n"
		   "  --rounds N     game and reference runs of each, alternating (default "
		<< default_rounds << ")\n"
		<< "  --seconds S    length of each run, from process start to Escape (default " << default_seconds
		<< ")\n"
		   "  --cpus N       keep Xvfb and both programs on the first N processors, as on a smaller machine\n"
		   "  --render-threads N   rasterizer threads of the software renderer (LP_NUM_THREADS) for\n"
		   "                 both programs; 0 draws in the program's own thread\n"
		   "  --nice N       niceness of Xvfb and both programs; below 0 (as root) keeps other work on a\n"
		   "                 shared machine from moving the figures as much\n"
		   "  --game, --reference, --data, --counter   other builds of the programs, the data file or\n"
		   "                 the swap counter library\n"
		   "  --reference-title TITLE   the reference's window title, e.g. \"Tamsel Game\" to set one\n"
		   "                 build of the game against another\n";
}

// Every option except --help takes exactly one value, read as the next argument. --help exits at
// once wherever it stands. Every error is thrown; stoi and stod also throw on text like "--rounds
// x". main catches these and answers with the usage text and exit code 2.
static Bench_Options parse_options(int argc, char **argv)
{
	Bench_Options options;
	for (int i = 1; i < argc; ++i)
	{
		const std::string name = argv[i];
		if (name == "--help" || name == "-h")
		{
			print_usage(std::cout);
			std::exit(0);
		}
		// Checked before the value is read, so "--seconds" as the last argument is reported rather
		// than read past the end of argv.
		if (i + 1 >= argc)
			throw std::invalid_argument("missing value after " + name);
		const std::string value = argv[++i];
		if (name == "--rounds")
			options.rounds = std::stoi(value);
		else if (name == "--seconds")
			options.seconds = std::stod(value);
		else if (name == "--cpus")
			options.cpus = std::stoi(value);
		else if (name == "--render-threads")
			options.render_threads = std::stoi(value);
		else if (name == "--nice")
		{
			options.niceness = std::stoi(value);
			options.niceness_given = true;
		}
		else if (name == "--game")
			options.game.binary = value;
		else if (name == "--reference")
			options.reference.binary = value;
		else if (name == "--reference-title")
			options.reference.window_title = value;
		else if (name == "--data")
			options.data_file = value;
		else if (name == "--counter")
			options.counter_library = value;
		else
			throw std::invalid_argument("unknown option " + name);
	}
	// cpus may be 0, which means no pinning. rounds must be at least 1 and seconds above 0.
	if (options.rounds < 1 || options.seconds <= 0 || options.cpus < 0)
		throw std::invalid_argument("rounds, seconds and cpus must be positive");
	// Each run starts in a folder of its own, where a relative path would name nothing.
	for (std::string *path : {&options.game.binary, &options.reference.binary, &options.data_file,
			 &options.counter_library})
		*path = std::filesystem::absolute(*path).string();
	return options;
}

// Children inherit the mask, so the X server and both programs share the same processors.
static void keep_to_first_cpus(int cpus)
{
	cpu_set_t allowed;
	CPU_ZERO(&allowed);
	if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
		throw std::runtime_error("sched_getaffinity failed");
	cpu_set_t chosen;
	CPU_ZERO(&chosen);
	int taken = 0;
	// Takes the lowest-numbered processors the process is already allowed, skipping the rest. With
	// an allowed mask {2,3,5} and --cpus 2, the chosen set is {2,3}.
	for (int cpu = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
		if (CPU_ISSET(cpu, &allowed))
		{
			CPU_SET(cpu, &chosen);
			++taken;
		}
	// Asking for more processors than the mask holds is an error, not a silent smaller set.
	if (taken < cpus)
		throw std::invalid_argument("only " + std::to_string(taken) + " processors are available");
	// pid 0 is this process. main calls this before the X server starts, so Xvfb inherits the
	// narrowed mask along with both programs.
	if (sched_setaffinity(0, sizeof chosen, &chosen) != 0)
		throw std::runtime_error("sched_setaffinity failed");
}

static int available_cpus()
{
	cpu_set_t allowed;
	CPU_ZERO(&allowed);
	sched_getaffinity(0, sizeof allowed, &allowed);
	// Counts the current mask, so after keep_to_first_cpus the header reports N for --cpus N.
	return CPU_COUNT(&allowed);
}

// Other work on the machine moves every figure: the load before and after tells how much.
static std::string load_average()
{
	std::FILE *file = std::fopen("/proc/loadavg", "r");
	if (!file)
		return "unknown";
	double one_minute = 0;
	// Reads only the first field of /proc/loadavg, the one-minute average.
	const bool read = std::fscanf(file, "%lf", &one_minute) == 1;
	std::fclose(file);
	char text[32];
	std::snprintf(text, sizeof text, "%.2f", one_minute);
	// A failed read gives "unknown" rather than the 0.00 that text would hold.
	return read ? text : "unknown";
}

static void report_run(const Measured_Program &program, int round, int rounds, const Run_Result &result)
{
	char line[256];
	if (result.ok)
		std::snprintf(line, sizeof line,
			"round %d/%d %-9s %8.1f passes/s  first flip %.3f s  %6.1f MiB  %lld swaps  cpu %.2f s", round, rounds,
			program.label.c_str(), result.passes_per_second, result.startup_seconds, result.max_rss_mib,
			result.swaps, result.cpu_seconds);
	else
		std::snprintf(line, sizeof line, "round %d/%d %-9s FAILED: ", round, rounds, program.label.c_str());
	// The failure text is written outside the 256-byte buffer, so the stderr tail that run_program
	// appends to it is not cut off. That tail can span many lines.
	std::cout << line << (result.ok ? "" : result.failure) << std::endl;
}

// Exit codes: 2 for bad options. 1 for a set-up error, for a program with no successful run, or
// for any failed run. 0 only when every round of both programs counted. Unmet aims change only the
// last printed sentence, not the exit code.
int main(int argc, char **argv)
{
	Bench_Options options;
	try
	{
		options = parse_options(argc, argv);
	}
	catch (const std::exception &error)
	{
		std::cerr << "bench_run: " << error.what() << "\n";
		print_usage(std::cerr);
		return 2;
	}

	try
	{
		if (options.cpus > 0)
			keep_to_first_cpus(options.cpus);
		// Lowering niceness below 0 needs privileges; a refusal stops the benchmark before
		// anything is measured.
		if (options.niceness_given && setpriority(PRIO_PROCESS, 0, options.niceness) != 0)
			throw std::runtime_error("cannot set niceness " + std::to_string(options.niceness));
		// Reaches the programs because make_environment copies LP_NUM_THREADS from this process
		// into each run's environment. The header line below reads it back the same way.
		if (options.render_threads >= 0)
			setenv("LP_NUM_THREADS", std::to_string(options.render_threads).c_str(), 1);
		// Checked up front, so a missing build stops the benchmark before Xvfb starts instead of
		// failing every run at exec.
		for (const std::string &path : {options.game.binary, options.reference.binary, options.data_file,
				 options.counter_library})
			if (access(path.c_str(), R_OK) != 0)
				throw std::runtime_error("cannot read " + path + " (build it first)");

		// The server, the runner's connection and its synthetic keyboard are shared by every run.
		// Their destructors run when this block is left, also when an exception is thrown.
		x_server server;
		x_connection connection(server.display_name());
		x_input input(connection);
		Runner_Display display{connection, input};
		Run_Settings settings{server.display_name(), options.data_file, options.counter_library, options.seconds};

		std::cout << "volbex benchmark: " << options.rounds << " rounds of " << options.seconds << " s each on "
				  << available_cpus() << " processors, Xvfb " << x_server::screen_width << "x" << x_server::screen_height
				  << " at " << server.display_name()
				  << ", rasterizer threads: "
				  << (std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "renderer's choice")
				  << ", niceness " << getpriority(PRIO_PROCESS, 0) << ", load average " << load_average()
				  << std::endl;

		// A first start reads the libraries and the data file from disk; neither program pays for
		// that in the counted rounds.
		Run_Settings warm_up = settings;
		warm_up.seconds = std::min(options.seconds, warm_up_seconds);
		// Warm-up results are thrown away. A failure is only printed, so it does not stop the
		// counted rounds.
		for (const Measured_Program *program : {&options.game, &options.reference})
		{
			const Run_Result result = run_program(*program, warm_up, display);
			if (!result.ok)
				std::cout << "warm-up " << program->label << " FAILED: " << result.failure << std::endl;
		}

		std::vector<Run_Result> game_results, reference_results;
		// Alternating within each round lets drift in machine load fall on both programs alike. It
		// also gives both vectors the same index per round, which write_paired_rates relies on.
		for (int round = 1; round <= options.rounds; ++round)
		{
			game_results.push_back(run_program(options.game, settings, display));
			report_run(options.game, round, options.rounds, game_results.back());
			reference_results.push_back(run_program(options.reference, settings, display));
			report_run(options.reference, round, options.rounds, reference_results.back());
		}

		const Program_Medians game = take_medians(game_results);
		const Program_Medians reference = take_medians(reference_results);
		// A program without one successful run has no median to compare with, so no table is
		// written.
		if (game.runs == 0 || reference.runs == 0)
		{
			std::cerr << "bench_run: no successful runs of " << (game.runs == 0 ? "the game" : "the reference loop")
					  << "\n";
			return 1;
		}
		std::cout << "load average at the end: " << load_average() << "\n\n";
		const bool all_met = write_summary(std::cout, game, reference);
		write_paired_rates(std::cout, game_results, reference_results);
		std::cout << "\n" << (all_met ? "All aims met." : "Not every aim is met.") << "\n";
		// Any failed run makes the exit code 1, even when the medians of the remaining runs meet
		// every aim.
		const bool every_run_counted = game.runs == options.rounds && reference.runs == options.rounds;
		return every_run_counted ? 0 : 1;
	}
	catch (const std::exception &error)
	{
		std::cerr << "bench_run: " << error.what() << "\n";
		return 1;
	}
}
