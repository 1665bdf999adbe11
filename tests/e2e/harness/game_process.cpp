#include "game_process.h"

#include "data_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

const char *const alsa_to_pulse_config = "pcm.!default { type pulse }\nctl.!default { type pulse }\n";

namespace
{
	// ALSA's default device may lead to PulseAudio (libasound2-plugins); the client must neither
	// find a stray daemon nor start one of its own.
	const char *no_autospawn_config = "autospawn = no\n";

	// Variables passed on from the test's environment: sanitizer settings of a sanitized build.
	const char *passed_through[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
}

game_process::game_process(const game_options &options)
{
	switch (options.data)
	{
	case data_file_kind::copy:
		copy_file(options.data_file, data_file_path());
		break;
	case data_file_kind::directory:
		std::filesystem::create_directory(data_file_path());
		break;
	case data_file_kind::named_pipe:
		if (mkfifo(data_file_path().c_str(), 0600) != 0)
			throw std::runtime_error("cannot make a named pipe at " + data_file_path());
		break;
	case data_file_kind::none:
		break;
	}

	std::string runtime_dir = home.make_private_subdir("runtime");
	std::string client_config = home.file("pulse-client.conf");
	write_file(client_config, no_autospawn_config);

	std::vector<std::string> environment = {
		"HOME=" + home.path(),
		"PATH=/usr/bin:/bin",
		"XDG_RUNTIME_DIR=" + runtime_dir,
		"PULSE_CLIENTCONFIG=" + client_config,
		// Keep GTK and GLib from looking for (or launching) a session bus and its services.
		"DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.file("no-session-bus"),
		"NO_AT_BRIDGE=1",
		"GSETTINGS_BACKEND=memory",
	};
	if (!options.display.empty())
		environment.push_back("DISPLAY=" + options.display);
	if (options.pulse_server)
		environment.push_back("PULSE_SERVER=" + *options.pulse_server);
	else
		environment.push_back("PULSE_SERVER=unix:" + home.file("no-sound-server"));
	std::string asoundrc = options.asoundrc;
	if (asoundrc.empty() && options.pulse_server)
		asoundrc = alsa_to_pulse_config;
	if (!asoundrc.empty())
		write_file(home.file(".asoundrc"), asoundrc);
	for (const char *name : passed_through)
		if (auto entry = inherited_env(name))
			environment.push_back(*entry);
	environment.insert(environment.end(), options.extra_environment.begin(), options.extra_environment.end());

	process_options spawn;
	spawn.argv = options.wrapper;
	spawn.argv.push_back(options.binary);
	spawn.environment = environment;
	spawn.working_dir = work.path();
	spawn.stdout_reader_gone = options.stdout_reader_gone;
	game = std::make_unique<child_process>(spawn);
}

game_process::~game_process()
{
	game->stop();
}
