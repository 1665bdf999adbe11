#include "platform/message_box.h"

#include "platform/warning_box_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace
{
	// The directory the running program was started from, with its final slash.
	std::string program_directory()
	{
		std::vector<char> path(4096);
		const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
		if (length <= 0 || static_cast<size_t>(length) >= path.size())
			return "";
		const std::string program(path.data(), static_cast<size_t>(length));
		return program.substr(0, program.rfind('/') + 1);
	}

	struct warning_box_module
	{
		warning_box_function show = nullptr;
		std::string problem;  // why there is no `show`
	};

	// GTK is some fifty libraries and several megabytes that only a failure needs, so the box
	// lives in a module beside the program, loaded the first time a box is shown and kept loaded
	// (GTK cannot be unloaded). Only that one path is tried: no search path picks the code.
	warning_box_module load_warning_box()
	{
		warning_box_module loaded;
		const std::string module = program_directory() + warning_box_module_file;
		if (void *handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL))
			loaded.show = reinterpret_cast<warning_box_function>(dlsym(handle, warning_box_symbol));
		if (!loaded.show)
		{
			const char *reason = dlerror();
			loaded.problem = reason ? reason : module + ": no " + warning_box_symbol;
		}
		return loaded;
	}
}

void show_warning_box(unsigned long owner, const std::string &text, const std::string &caption)
{
	// Always on standard error too: the only trace when there is no display, and what tests read.
	std::cerr << caption << ": " << text << std::endl;

	static const warning_box_module box = load_warning_box();
	if (box.show)
		box.show(owner, text.c_str(), caption.c_str());
	else
		std::cerr << "No warning box: " << box.problem << std::endl;
}
