/*
 * Reads a process's memory figures by scanning /proc/<pid>/status for five labelled lines and
 * parsing the number after each label. It also formats a series of such samples as text for a
 * failure message.
 */
#include "process_memory.h"

#include <fstream>
#include <sstream>
#include <utility>

std::optional<memory_sample> sample_memory(pid_t pid, double seconds)
{
	std::ifstream status("/proc/" + std::to_string(pid) + "/status");
	memory_sample sample;
	sample.seconds = seconds;
	bool found = false;
	const std::pair<const char *, long *> fields[] = {{"VmRSS:", &sample.resident_kb}, {"RssAnon:", &sample.anon_kb},
		{"RssFile:", &sample.file_kb}, {"RssShmem:", &sample.shmem_kb}, {"VmData:", &sample.data_kb}};
	std::string line;
	while (std::getline(status, line))
		for (const auto &[name, value] : fields)
			if (line.rfind(name, 0) == 0)
			{
				std::istringstream(line.substr(std::string(name).size())) >> *value;
				// Only the VmRSS line decides success. A status file that lacks it, or one that
				// could not be opened because the process has gone, gives nothing.
				found = found || value == &sample.resident_kb;
			}
	if (!found)
		return std::nullopt;
	return sample;
}

std::string describe(const std::vector<memory_sample> &samples)
{
	std::ostringstream text;
	for (const auto &sample : samples)
		text << "  " << sample.seconds << " s: " << sample.resident_kb << " kB resident (anonymous " << sample.anon_kb
			 << ", files " << sample.file_kb << ", shared " << sample.shmem_kb << "), " << sample.data_kb
			 << " kB data\n";
	return text.str();
}
