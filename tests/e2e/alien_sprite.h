#pragma once
// The alien as the game should draw it: four frame pictures, plain or with the hit tint (green
// and blue halved), at its place in the grid. Opaque sprite pixels reach the window unchanged,
// so a grabbed frame shows them exactly and a match can be strict.

#include "pixels.h"

#include <optional>
#include <string>
#include <vector>

namespace alien_facts
{
	const int count = 12;
	const int per_row = 6;
	const int grid_left = 92;
	const int column_spacing = 80;
	const int upper_row_top = 48;
	const int lower_row_top = 112;
	const int size = 48;
	const int frame_count = 4;
	const int frame_ms = 150;
	const double sink_speed = 2;  // pixels per second
}

// How many whole pixels the aliens have sunk, and which frame they show, `ms` after the start.
int alien_sink_after_ms(int ms);
int alien_frame_after_ms(int ms);

// Where alien `index` (row by row, left to right) stands before it has sunk.
struct alien_place
{
	int left = 0, top = 0;
};
alien_place alien_start_place(int index);

enum class alien_colouring
{
	plain,
	tinted,
};
const char *describe(alien_colouring colouring);

// How one alien looks in a grab: the frame, colouring and sinking that match it best.
struct alien_sighting
{
	int frame = 0;
	alien_colouring colouring = alien_colouring::plain;
	int sink = 0;       // pixels below its start place
	double share = 0;   // of that frame's opaque pixels shown as drawn
};

class alien_sprite
{
public:
	// The frame pictures from the build's media; nothing if one is missing or not 48x48.
	static std::optional<alien_sprite> load();

	enum class coverage
	{
		opaque,       // the sprite alone decides the pixel
		transparent,  // the field shows through unchanged
		partial,      // a blend of both
	};
	coverage coverage_at(int frame, int x, int y) const;

	// Whether `seen` is opaque pixel (x, y) of `frame` as the game draws it in `colouring`.
	bool shows_drawn(const rgb &seen, int frame, int x, int y, alien_colouring colouring) const;

	// The share of `frame`'s opaque pixels that `image` shows as drawn with the sprite's
	// top-left corner at (left, top) of the image.
	double match(const rgb_image &image, int left, int top, int frame, alien_colouring colouring) const;

	// The best match over every frame, both colourings and sinkings from `least_sink` to
	// `most_sink` pixels below (left, top).
	alien_sighting find(const rgb_image &image, int left, int top, int least_sink, int most_sink) const;

private:
	explicit alien_sprite(std::vector<rgb_image> frame_pictures) : frames(std::move(frame_pictures)) {}
	rgb drawn_colour(int frame, int x, int y, alien_colouring colouring) const;

	std::vector<rgb_image> frames;
};
