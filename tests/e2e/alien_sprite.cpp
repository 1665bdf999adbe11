/*
 * Loads the four alien frame pictures and judges a grabbed window image against them. match takes
 * one frame, colouring and place, and gives the share of the sprite's opaque pixels that the image
 * shows within rounding of the drawn colour. find runs match over every sinking, frame and
 * colouring and keeps the best. The free functions give the grid place, sinking and frame the game
 * should show at a given time.
 */
#include "alien_sprite.h"

#include "game_paths.h"

#include <cstdlib>

namespace
{
	const char *const frame_file_stem = "alien1_";
	const int opaque_alpha = 250;  // and above: any field showing through is lost in rounding
	const int colour_rounding = 3; // the tint's halving may round either way
	const int tint_divisor = 2;
}

alien_place alien_start_place(int index)
{
	// Indices below per_row form the upper row; index 8, for example, is column 2 of the lower
	// row, left 92 + 160 = 252.
	const int column = index % alien_facts::per_row;
	const bool upper = index < alien_facts::per_row;
	return {alien_facts::grid_left + alien_facts::column_spacing * column,
		upper ? alien_facts::upper_row_top : alien_facts::lower_row_top};
}

int alien_sink_after_ms(int ms)
{
	// The cast truncates: 1499 ms gives 2.998, so 2 pixels.
	return static_cast<int>(alien_facts::sink_speed * ms / 1000);
}

int alien_frame_after_ms(int ms)
{
	// For 700 ms, 700 / 150 = 4 and 4 % 4 = 0, so frame 0.
	return ms / alien_facts::frame_ms % alien_facts::frame_count;
}

const char *describe(alien_colouring colouring)
{
	return colouring == alien_colouring::plain ? "plain" : "tinted";
}

std::optional<alien_sprite> alien_sprite::load()
{
	std::vector<rgb_image> pictures;
	for (int frame = 0; frame < alien_facts::frame_count; ++frame)
	{
		auto picture =
			load_png(std::string(game_paths::media_dir) + "/" + frame_file_stem + std::to_string(frame) + ".png");
		// One missing or wrongly sized frame means no sprite at all.
		if (!picture || picture->width() != alien_facts::size || picture->height() != alien_facts::size)
			return std::nullopt;
		pictures.push_back(*picture);
	}
	return alien_sprite(std::move(pictures));
}

alien_sprite::coverage alien_sprite::coverage_at(int frame, int x, int y) const
{
	const int alpha = frames[static_cast<size_t>(frame)].at(x, y).a;
	if (alpha >= opaque_alpha)
		return coverage::opaque;
	return alpha == 0 ? coverage::transparent : coverage::partial;
}

rgb alien_sprite::drawn_colour(int frame, int x, int y, alien_colouring colouring) const
{
	rgb colour = frames[static_cast<size_t>(frame)].at(x, y);
	if (colouring == alien_colouring::tinted)
	{
		// Integer division rounds down, so 255 becomes 127.
		colour.g /= tint_divisor;
		colour.b /= tint_divisor;
	}
	return colour;
}

bool alien_sprite::shows_drawn(const rgb &seen, int frame, int x, int y, alien_colouring colouring) const
{
	const rgb want = drawn_colour(frame, x, y, colouring);
	return std::abs(seen.r - want.r) <= colour_rounding && std::abs(seen.g - want.g) <= colour_rounding &&
		std::abs(seen.b - want.b) <= colour_rounding;
}

double alien_sprite::match(const rgb_image &image, int left, int top, int frame, alien_colouring colouring) const
{
	int opaque = 0, shown = 0;
	for (int y = 0; y < alien_facts::size; ++y)
		for (int x = 0; x < alien_facts::size; ++x)
		{
			if (coverage_at(frame, x, y) != coverage::opaque)
				continue;
			++opaque;
			const int ix = left + x, iy = top + y;
			// Opaque pixels outside the image still count toward the total, so a sprite partly off
			// the image scores lower.
			if (ix < 0 || iy < 0 || ix >= image.width() || iy >= image.height())
				continue;
			if (shows_drawn(image.at(ix, iy), frame, x, y, colouring))
				++shown;
		}
	// A frame with no opaque pixels scores 0.
	return opaque ? static_cast<double>(shown) / opaque : 0;
}

alien_sighting alien_sprite::find(const rgb_image &image, int left, int top, int least_sink, int most_sink) const
{
	alien_sighting best;
	for (int sink = least_sink; sink <= most_sink; ++sink)
		for (int frame = 0; frame < alien_facts::frame_count; ++frame)
			for (alien_colouring colouring : {alien_colouring::plain, alien_colouring::tinted})
			{
				const double share = match(image, left, top + sink, frame, colouring);
				// Ties keep the earliest candidate: smaller sink, lower frame, plain before
				// tinted. If no share rises above 0, the result keeps sink 0 even when least_sink
				// is larger.
				if (share > best.share)
					best = {frame, colouring, sink, share};
			}
	return best;
}
