/*
 * Runs a private PulseAudio daemon with a null sink and a Unix socket, polling until `pactl info`
 * succeeds. Client tools (paplay, parec) then run against it with an environment that points at
 * that socket. sound_server owns the scratch directory and the daemon process. sound_recorder
 * starts parec on the sink's monitor, waits until bytes flow, and turns the raw 16-bit stream into
 * samples, so a recorder needs its server running when it is built.
 */
#include "sound_server.h"

#include "data_file.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace
{
	const auto start_timeout = std::chrono::seconds(10);
	const auto poll_interval = std::chrono::milliseconds(20);
	const auto query_timeout = std::chrono::seconds(5);
	// The monitor stream sends at least this much once it is flowing (a silent sink still streams).
	const size_t streaming_bytes = 2048;

	// The daemon reads this script instead of its default one (-n), so only this null sink and
	// socket exist; anonymous auth lets clients connect without a cookie.
	std::string daemon_config(const std::string &socket)
	{
		return "load-module module-null-sink sink_name=" + std::string(sound_server::sink_name) +
			" rate=" + std::to_string(sound_server::sample_rate) +
			"\nload-module module-native-protocol-unix socket=" + socket + " auth-anonymous=1" +
			"\nset-default-sink " + sound_server::sink_name + "\n";
	}
}

sound_server::sound_server()
{
	socket = dir.file("pulse.sock");
	std::string config = dir.file("daemon.pa");
	write_file(config, daemon_config(socket));
	std::string runtime_dir = dir.make_private_subdir("runtime");

	process_options options;
	options.argv = {"pulseaudio", "-n", "-F", config, "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
		"--log-target=stderr"};
	options.environment = {"PATH=/usr/bin:/bin", "HOME=" + dir.make_subdir("home"), "XDG_RUNTIME_DIR=" + runtime_dir,
		"DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir.file("no-session-bus")};
	daemon = std::make_unique<child_process>(options);

	// The loop ends in one of three ways: the daemon exits (throw with its log), pactl exits
	// successfully (return), or ten seconds pass (throw). The socket file appearing is not itself
	// taken as readiness.
	auto deadline = std::chrono::steady_clock::now() + start_timeout;
	for (;;)
	{
		if (!daemon->running())
			throw std::runtime_error("pulseaudio ended at start-up\n" + daemon->output_report());
		if (std::filesystem::exists(socket))
		{
			process_options query;
			query.argv = {"pactl", "info"};
			query.environment = client_environment();
			child_process pactl(query);
			auto status = pactl.wait_for_exit(query_timeout);
			if (status && status->success())
				return;
		}
		if (std::chrono::steady_clock::now() >= deadline)
			throw std::runtime_error("pulseaudio did not answer in time\n" + daemon->output_report());
		std::this_thread::sleep_for(poll_interval);
	}
}

sound_server::~sound_server()
{
	daemon->stop();
}

std::vector<std::string> sound_server::client_environment() const
{
	// HOME and XDG_RUNTIME_DIR name the same directories the constructor created for the daemon.
	return {"PATH=/usr/bin:/bin", "HOME=" + dir.file("home"), "XDG_RUNTIME_DIR=" + dir.file("runtime"),
		"PULSE_SERVER=" + pulse_server()};
}

void sound_server::play_file(const std::string &sound_file, std::chrono::milliseconds timeout) const
{
	process_options options;
	options.argv = {"paplay", "-d", sink_name, sound_file};
	options.environment = client_environment();
	child_process paplay(options);
	auto status = paplay.wait_for_exit(timeout);
	if (!status || !status->success())
		throw std::runtime_error("paplay " + sound_file + " failed: " + (status ? status->describe() : "timed out") +
			"\n" + paplay.output_report());
}

sound_recorder::sound_recorder(const sound_server &server)
{
	process_options options;
	options.argv = {"parec", "-d", std::string(sound_server::sink_name) + ".monitor", "--format=s16le",
		"--rate=" + std::to_string(sound_server::sample_rate), "--channels=1", "--raw", "--latency-msec=10"};
	options.environment = server.client_environment();
	parec = std::make_unique<child_process>(options);
	// parec counts as started only once at least 2048 bytes have arrived, that is 1024 mono
	// samples, about 23 ms at 44100 Hz.
	if (!parec->wait_for_stdout([](const std::string &data) { return data.size() >= streaming_bytes; }, start_timeout))
		throw std::runtime_error("parec did not start streaming\n" + parec->output_report());
}

sound_recorder::~sound_recorder()
{
	parec->stop();
}

std::vector<int16_t> sound_recorder::samples() const
{
	std::string data = parec->stdout_text();
	// The division drops a trailing odd byte of a half-received sample; for example, 4097 bytes
	// give 2048 samples. memcpy takes the bytes as they are, in host byte order.
	std::vector<int16_t> result(data.size() / sizeof(int16_t));
	std::memcpy(result.data(), data.data(), result.size() * sizeof(int16_t));
	return result;
}

std::vector<int16_t> sound_recorder::stop()
{
	// Stopping parec first means no further bytes arrive, so the returned samples are complete.
	parec->stop();
	return samples();
}
