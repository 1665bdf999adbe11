#pragma once
// The warning box in which the game reports an SDK error, as the player meets it.

#include "game_session.h"
#include "warning_box.h"

#include <string>

// Stands in a message known before the game starts for the full path of the game's volbex.dat.
const std::string data_file_placeholder = "{data file}";

// `message` with data_file_placeholder, if there, replaced by the data file `game` was given.
std::string with_data_file(std::string message, const game_process &game);

// The game shows `message` (with `message_is_prefix`, only its start is known) in the box, as
// `probe` (attached to the game's options) reads it back: the warning box of expect_warning_box,
// owned by the game's window when there is one. The box holds the game until it is answered, and
// answering it ends the game cleanly. Fails the test where it does not.
void expect_box_then_clean_exit(game_session &session, const box_probe &probe, const std::string &message,
	bool message_is_prefix = false);
