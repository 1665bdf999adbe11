#pragma once
// Where a sprite stands in a frame: its fully opaque pixels compared with the frame's, position by
// position. Only opaque pixels count, since the translucent rim takes on whatever lies beneath.

#include "pixels.h"

#include <optional>

struct sprite_match
{
	int x = 0, y = 0;       // the sprite's upper left corner in the frame
	double difference = 0;  // mean absolute difference per opaque pixel and channel, 0..255
};

// The corners to try, both ranges inclusive; cut down to where the whole sprite fits the frame.
struct search_area
{
	int left = 0, top = 0, right = 0, bottom = 0;
};

// A search area covering every position at which the sprite fits the frame.
search_area whole_frame(const rgb_image &frame, const rgb_image &sprite);

// The position in `area` where the sprite's opaque pixels differ least from the frame, if that
// difference is at most `max_difference`.
std::optional<sprite_match> find_sprite(const rgb_image &frame, const rgb_image &sprite, const search_area &area,
	double max_difference);
