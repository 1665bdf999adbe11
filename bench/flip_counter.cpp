// Counts buffer swaps from outside a program, so the game needs no setting of its own for the
// benchmark. Loaded with LD_PRELOAD, in front of libGL's swap (swap_wrapper.h). At exit it
// writes what it saw to the file the runner names (swap_record.h).

#include "swap_record.h"
#include "swap_wrapper.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
	std::atomic<std::int64_t> swap_count{0};
	std::atomic<std::int64_t> first_swap_ns{0};
	std::atomic<std::int64_t> last_swap_ns{0};

	__attribute__((destructor)) void write_swap_record()
	{
		const char *path = std::getenv(swap_record::file_variable);
		if (!path || !*path)
			return;
		FILE *out = std::fopen(path, "w");
		if (!out)
			return;
		std::fprintf(out, "%s %lld\n%s %lld\n%s %lld\n", swap_record::swaps_key,
			static_cast<long long>(swap_count.load()), swap_record::first_swap_key,
			static_cast<long long>(first_swap_ns.load()), swap_record::last_swap_key,
			static_cast<long long>(last_swap_ns.load()));
		std::fclose(out);
	}
}

void after_buffer_swap(Display *, GLXDrawable)
{
	// Stamped after the swap returns: the first stamp is when the first frame was handed over.
	const std::int64_t now = swap_record::monotonic_ns();
	if (swap_count.fetch_add(1) == 0)
		first_swap_ns.store(now);
	last_swap_ns.store(now);
}
