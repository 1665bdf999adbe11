#pragma once
// The medians of both programs, their ratios and the aims, as a table ready for the README.

#include "timed_run.h"

#include <ostream>
#include <vector>

// What the game may cost beyond the reference loop.
const double least_pass_rate_ratio = 0.97;
const double most_startup_ratio = 1.2;
const double most_memory_difference_mib = 8;

// The game reaches at most one pass per millisecond tick: its time step waits for the clock.
const double clock_cap_passes_per_second = 1000;

// Pass rates of one program spread wider than this across its runs mean other work interfered.
const double noisy_spread = 0.10;

double median(std::vector<double> values);

struct Program_Medians
{
	int runs = 0;
	double passes_per_second = 0;
	double passes_per_second_spread = 0;  // (highest - lowest) / median of the runs
	double startup_seconds = 0;
	double max_rss_mib = 0;
};

Program_Medians take_medians(const std::vector<Run_Result> &results);

// Round by round, the game's pass rate over the reference run next to it: a steadier figure
// when other work on the machine drifts during the benchmark.
void write_paired_rates(std::ostream &out, const std::vector<Run_Result> &game,
	const std::vector<Run_Result> &reference);

// Writes the table; returns true when every aim is met.
bool write_summary(std::ostream &out, const Program_Medians &game, const Program_Medians &reference);
