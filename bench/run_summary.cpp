/*
 * Reduces each program's runs to medians over its successful runs. It then writes a Markdown table
 * that sets the game against the reference on pass rate, startup time and peak memory, each
 * checked against the aims in run_summary.h. write_summary uses only the results of take_medians,
 * while write_paired_rates reads the raw runs and pairs them by round index. Warnings follow the
 * table when one program's rates spread widely or the game nears its clock cap.
 */
#include "run_summary.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Taken by value, so sorting leaves the caller's vector alone. An even count averages the two
// middle values: {3,1,4,2} sorts to {1,2,3,4} and gives 2.5. An empty vector gives 0.
double median(std::vector<double> values)
{
	if (values.empty())
		return 0;
	std::sort(values.begin(), values.end());
	const std::size_t middle = values.size() / 2;
	return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Program_Medians take_medians(const std::vector<Run_Result> &results)
{
	std::vector<double> rates, startups, memories;
	for (const Run_Result &result : results)
	{
		// Failed runs are left out of every median and of runs, so runs can be below the round
		// count.
		if (!result.ok)
			continue;
		rates.push_back(result.passes_per_second);
		startups.push_back(result.startup_seconds);
		memories.push_back(result.max_rss_mib);
	}
	Program_Medians medians;
	medians.runs = static_cast<int>(rates.size());
	if (!rates.empty())
	{
		const auto [lowest, highest] = std::minmax_element(rates.begin(), rates.end());
		// Spread is relative to the median: rates 90, 100 and 110 give (110 - 90) / 100 = 0.2,
		// above noisy_spread.
		medians.passes_per_second_spread = (*highest - *lowest) / median(rates);
	}
	medians.passes_per_second = median(rates);
	medians.startup_seconds = median(startups);
	medians.max_rss_mib = median(memories);
	return medians;
}

static std::string format(const char *pattern, double value)
{
	char text[64];
	std::snprintf(text, sizeof text, pattern, value);
	return text;
}

static void write_row(std::ostream &out, const std::string &measure, const std::string &game,
	const std::string &reference, const std::string &comparison, const std::string &aim, bool met)
{
	out << "| " << measure << " | " << game << " | " << reference << " | " << comparison << " | " << aim << " | "
		<< (met ? "yes" : "**no**") << " |\n";
}

bool write_summary(std::ostream &out, const Program_Medians &game, const Program_Medians &reference)
{
	const double rate_ratio = game.passes_per_second / reference.passes_per_second;
	const double startup_ratio = game.startup_seconds / reference.startup_seconds;
	const double memory_difference = game.max_rss_mib - reference.max_rss_mib;
	// Pass rate must reach its ratio, while startup must stay under its ratio. Memory is judged as
	// an absolute difference in MiB, not a ratio.
	const bool rate_met = rate_ratio >= least_pass_rate_ratio;
	const bool startup_met = startup_ratio <= most_startup_ratio;
	const bool memory_met = memory_difference <= most_memory_difference_mib;

	out << "| measure (median of " << game.runs << " game and " << reference.runs
		<< " reference runs) | game | reference | game vs reference | aim | met |\n";
	out << "| --- | ---: | ---: | ---: | --- | --- |\n";
	write_row(out, "passes per second", format("%.1f", game.passes_per_second),
		format("%.1f", reference.passes_per_second), format("%.3f", rate_ratio),
		format("ratio >= %.2f", least_pass_rate_ratio), rate_met);
	write_row(out, "start to first flip, s", format("%.3f", game.startup_seconds),
		format("%.3f", reference.startup_seconds), format("%.3f", startup_ratio),
		format("ratio <= %.1f", most_startup_ratio), startup_met);
	write_row(out, "peak resident memory, MiB", format("%.1f", game.max_rss_mib),
		format("%.1f", reference.max_rss_mib), format("%+.1f MiB", memory_difference),
		format("difference <= %.0f MiB", most_memory_difference_mib), memory_met);

	// The noisier of the two programs decides whether the warning appears.
	const double spread = std::max(game.passes_per_second_spread, reference.passes_per_second_spread);
	if (spread > noisy_spread)
		out << "\nThe pass rates of one program differ by up to " << format("%.0f", spread * 100)
			<< "% between its runs: the machine was busy, so a pass rate ratio within a few per cent of its aim"
			   " decides nothing. Run again on a quiet machine, or with more rounds.\n";
	// Warns above 950 passes per second, within 5% of the cap.
	if (game.passes_per_second > 0.95 * clock_cap_passes_per_second)
		out << "\nThe game runs close to its clock cap of " << clock_cap_passes_per_second
			<< " passes per second (one per millisecond tick): the pass rate ratio says little here.\n";
	return rate_met && startup_met && memory_met;
}

void write_paired_rates(std::ostream &out, const std::vector<Run_Result> &game,
	const std::vector<Run_Result> &reference)
{
	std::vector<double> ratios;
	// Stops at the shorter vector. A round counts only when both of its runs succeeded, so ratios
	// can hold fewer entries than there were rounds.
	for (std::size_t i = 0; i < game.size() && i < reference.size(); ++i)
		if (game[i].ok && reference[i].ok)
			ratios.push_back(game[i].passes_per_second / reference[i].passes_per_second);
	if (ratios.empty())
		return;
	const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
	out << "\nPasses per second, game over reference of the same round: median "
		<< format("%.3f", median(ratios)) << " (" << format("%.3f", *lowest) << " to " << format("%.3f", *highest)
		<< ", " << ratios.size() << " rounds)\n";
}
