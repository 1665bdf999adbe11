// Counts buffer swaps from outside a program, so the game needs no setting of its own for the
// benchmark. Loaded with LD_PRELOAD: libclanGL imports glXSwapBuffers directly (it asks
// glXGetProcAddressARB only for extensions), so defining the symbol here puts this wrapper in
// front of libGL's. At exit it writes what it saw to the file named by flip_counter_variable.

#include <GL/glx.h>

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
	const char *const flip_counter_variable = "FLIP_COUNTER_OUTPUT";

	using swap_function = void (*)(Display *, GLXDrawable);

	std::atomic<std::int64_t> swap_count{0};
	std::atomic<std::int64_t> first_swap_ns{0};
	std::atomic<std::int64_t> last_swap_ns{0};

	// CLOCK_MONOTONIC is one clock for every process of the machine, so the runner can set the
	// first swap against the moment it started the program.
	std::int64_t monotonic_ns()
	{
		timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
	}

	swap_function next_swap()
	{
		static const swap_function next = reinterpret_cast<swap_function>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
		return next;
	}

	__attribute__((destructor)) void write_swap_record()
	{
		const char *path = std::getenv(flip_counter_variable);
		if (!path || !*path)
			return;
		FILE *out = std::fopen(path, "w");
		if (!out)
			return;
		std::fprintf(out, "swaps %lld\nfirst_swap_ns %lld\nlast_swap_ns %lld\n",
			static_cast<long long>(swap_count.load()), static_cast<long long>(first_swap_ns.load()),
			static_cast<long long>(last_swap_ns.load()));
		std::fclose(out);
	}
}

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
	swap_function next = next_swap();
	if (next)
		next(display, drawable);

	// Stamped after the swap returns: the first stamp is when the first frame was handed over.
	const std::int64_t now = monotonic_ns();
	if (swap_count.fetch_add(1) == 0)
		first_swap_ns.store(now);
	last_swap_ns.store(now);
}
