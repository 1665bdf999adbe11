#pragma once
// What the swap counter hands the runner: a file named by an environment variable, with one
// "key value" line per figure, times on CLOCK_MONOTONIC.

#include <time.h>

#include <cstdint>

namespace swap_record
{
	inline constexpr const char *file_variable = "FLIP_COUNTER_OUTPUT";
	inline constexpr const char *swaps_key = "swaps";
	inline constexpr const char *first_swap_key = "first_swap_ns";
	inline constexpr const char *last_swap_key = "last_swap_ns";

	// CLOCK_MONOTONIC is one clock for every process of the machine, so the runner can set the
	// first swap against the moment it started the program.
	inline std::int64_t monotonic_ns()
	{
		timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
	}
}
