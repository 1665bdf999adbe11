#pragma once
// Where the build put what the tests run and read (set by tests/e2e/CMakeLists.txt).

namespace game_paths
{
	constexpr const char *binary = VOLBEX_BINARY;
	constexpr const char *data_file = VOLBEX_DATA;
	constexpr const char *media_dir = VOLBEX_MEDIA_DIR;
	// Preloaded into the game to run it on the test clock (game_drive.h).
	constexpr const char *test_drive = VOLBEX_TEST_DRIVE;
}
