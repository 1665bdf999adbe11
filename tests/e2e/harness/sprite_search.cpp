/*
 * Finds a sprite in a frame by brute force. Every corner in the clipped area is scored by the sum
 * of absolute RGB differences over the sprite's opaque pixels, and the lowest score within the
 * caller's bound wins. The best score so far also serves as the give-up limit, so later positions
 * stop summing once they cannot match it.
 */
#include "sprite_search.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
	const int opaque = 255;
	const int channels = 3;

	struct sprite_pixel
	{
		int x, y;
		rgb colour;
	};

	std::vector<sprite_pixel> opaque_pixels(const rgb_image &sprite)
	{
		std::vector<sprite_pixel> pixels;
		for (int y = 0; y < sprite.height(); ++y)
			for (int x = 0; x < sprite.width(); ++x)
				if (sprite.at(x, y).a == opaque)
					pixels.push_back({x, y, sprite.at(x, y)});
		// Neighbours are alike: taking them in a scattered order lets a wrong position give up sooner.
		std::vector<sprite_pixel> scattered;
		const size_t stride = 7;
		// With stride 7 the order is indices 0, 7, 14, ..., then 1, 8, 15, ...; each pixel appears
		// once, but neighbours end up far apart.
		for (size_t start = 0; start < stride; ++start)
			for (size_t i = start; i < pixels.size(); i += stride)
				scattered.push_back(pixels[i]);
		return scattered;
	}

	int distance(const rgb &a, const rgb &b)
	{
		return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
	}

	// The summed difference at (x, y), or a value above `give_up_above` as soon as it is sure to exceed it.
	long summed_difference(const rgb_image &frame, const std::vector<sprite_pixel> &pixels, int x, int y,
		long give_up_above)
	{
		long sum = 0;
		for (const sprite_pixel &p : pixels)
		{
			sum += distance(frame.at(x + p.x, y + p.y), p.colour);
			if (sum > give_up_above)
				return sum;
		}
		return sum;
	}
}

search_area whole_frame(const rgb_image &frame, const rgb_image &sprite)
{
	return {0, 0, frame.width() - sprite.width(), frame.height() - sprite.height()};
}

std::optional<sprite_match> find_sprite(const rgb_image &frame, const rgb_image &sprite, const search_area &area,
	double max_difference)
{
	auto pixels = opaque_pixels(sprite);
	if (pixels.empty())
		return std::nullopt;
	const search_area fits = whole_frame(frame, sprite);
	// If the area lies wholly outside where the sprite fits, left exceeds right or top exceeds
	// bottom, the loops do not run, and nothing is returned.
	const int left = std::max(area.left, fits.left), right = std::min(area.right, fits.right);
	const int top = std::max(area.top, fits.top), bottom = std::min(area.bottom, fits.bottom);
	const double scale = static_cast<double>(pixels.size()) * channels;

	std::optional<sprite_match> best;
	// This turns a mean per pixel and channel into a total; for example, 100 opaque pixels with
	// max_difference 2.0 allow a sum of 600.
	long best_sum = static_cast<long>(max_difference * scale);
	for (int y = top; y <= bottom; ++y)
		for (int x = left; x <= right; ++x)
		{
			long sum = summed_difference(frame, pixels, x, y, best_sum);
			// Because <= is used, among equal scores the last one scanned wins, which is the
			// bottom-most, then right-most.
			if (sum <= best_sum)
			{
				best_sum = sum;
				best = sprite_match{x, y, static_cast<double>(sum) / scale};
			}
		}
	return best;
}
