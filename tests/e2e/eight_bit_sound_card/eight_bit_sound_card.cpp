// Preloaded into the game by a test: the machine's only sound device is an old OSS card that
// plays 8-bit samples alone. ALSA finds no device at all; /dev/dsp opens (onto /dev/null) and
// answers a request for 16-bit samples with the 8-bit format it has.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/soundcard.h>

#include <cstring>

namespace
{
	const char *const oss_device = "/dev/dsp";
	int card_fd = -1;

	template <typename Function>
	Function next(const char *name)
	{
		return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
	}
}

extern "C" __attribute__((visibility("default"))) int snd_pcm_open(void **, const char *, int, int)
{
	return -ENODEV;
}

extern "C" __attribute__((visibility("default"))) int open(const char *path, int flags, ...)
{
	va_list arguments;
	va_start(arguments, flags);
	const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
	va_end(arguments);

	using open_function = int (*)(const char *, int, ...);
	static const open_function real_open = next<open_function>("open");
	if (std::strcmp(path, oss_device) != 0)
		return real_open(path, flags, mode);
	card_fd = real_open("/dev/null", O_WRONLY);
	return card_fd;
}

extern "C" __attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) noexcept
{
	va_list arguments;
	va_start(arguments, request);
	void *argument = va_arg(arguments, void *);
	va_end(arguments);
	if (fd == card_fd && card_fd >= 0)
	{
		if (request == SNDCTL_DSP_SETFMT)
			*static_cast<int *>(argument) = AFMT_U8;
		return 0;
	}
	using ioctl_function = int (*)(int, unsigned long, ...);
	static const ioctl_function real_ioctl = next<ioctl_function>("ioctl");
	return real_ioctl(fd, request, argument);
}
