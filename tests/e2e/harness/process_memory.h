#pragma once
// A running process's memory, read from /proc/<pid>/status.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct memory_sample
{
	double seconds = 0;  // when it was taken, as the caller counts
	long resident_kb = 0;                          // VmRSS
	long anon_kb = 0, file_kb = 0, shmem_kb = 0;   // its parts, to tell a leak from mappings
	long data_kb = 0;  // VmData: what the process has allocated, whether it has touched it yet or not
};

// The memory of `pid` now, or nothing once it has gone.
std::optional<memory_sample> sample_memory(pid_t pid, double seconds);

// One line a sample, for a failure message.
std::string describe(const std::vector<memory_sample> &samples);
