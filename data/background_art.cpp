// The backdrop: deep space with a violet and teal nebula, a field of stars and
// a dark planet rising in the lower right. Kept dark throughout (the game draws
// it at half opacity over its blue clear colour) so the bat, the ball, the
// aliens and the white frame-rate label always stand out.
#include "art.h"
#include "noise.h"
#include "shapes.h"

#include <cmath>

namespace
{
constexpr std::uint32_t nebula_seed = 1979;
constexpr std::uint64_t star_seed = 0x766f6c626578ull;

const color sky_top = rgb8(3, 3, 12);
const color sky_bottom = rgb8(7, 4, 20);
const color nebula_violet = rgb8(96, 28, 120);
const color nebula_magenta = rgb8(150, 36, 110);
const color nebula_teal = rgb8(18, 96, 128);
const color nebula_glow = rgb8(255, 150, 220);
const color planet_night = rgb8(5, 6, 16);
const color planet_day = rgb8(44, 88, 128);
const color atmosphere = rgb8(70, 170, 220);

constexpr vec2 planet_centre(585.0f, 620.0f);
constexpr float planet_radius = 250.0f;
constexpr float river_half_width = 120.0f;

// The frame-rate label sits in the top right corner; keep it calm there.
constexpr vec2 label_corner(600.0f, 8.0f);
constexpr float label_quiet_radius = 110.0f;

float label_quiet(vec2 p)
{
	return smoothstep(label_quiet_radius * 0.6f, label_quiet_radius, length(p - label_corner));
}

// Signed distance (in units of the river's half width) across the nebula's
// river of gas, which meanders from the lower left to the upper right.
float across_river(vec2 p, float meander)
{
	const vec2 direction(0.8f, -0.6f);                 // lower left to upper right
	const vec2 normal(0.6f, 0.8f);
	const vec2 through(300.0f, 270.0f);
	vec2 offset = p - through;
	float along = dot(offset, direction);
	float bend = 55.0f * std::sin(along / 150.0f) + 90.0f * (meander - 0.5f);
	return (dot(offset, normal) - bend) / river_half_width;
}

void paint_sky(image &sky)
{
	for (int y = 0; y < background_height; ++y)
	{
		for (int x = 0; x < background_width; ++x)
		{
			vec2 p(x + 0.5f, y + 0.5f);
			color c = mix(sky_top, sky_bottom, p.y / background_height);

			// Domain-warped noise gives the clouds their wispy, folded look.
			vec2 q = p / 230.0f;
			float warp_x = fractal_noise(q.x + 3.1f, q.y + 1.7f, 4, nebula_seed + 1);
			float warp_y = fractal_noise(q.x - 2.3f, q.y + 5.9f, 4, nebula_seed + 2);
			float cloud = fractal_noise(q.x + warp_x * 1.6f, q.y + warp_y * 1.6f, 7, nebula_seed);
			float tint = fractal_noise(q.x * 0.8f + 8.0f, q.y * 0.8f, 3, nebula_seed + 3);
			float dust = fractal_noise(q.x * 2.6f + warp_y, q.y * 2.6f - 4.0f + warp_x, 6, nebula_seed + 4);

			float across = across_river(p, warp_x);
			float river = std::exp(-across * across);
			float core = std::exp(-across * across * 4.0f);

			// Gas: a soft glow along the river, broken up by the clouds.
			float gas = river * (0.25f + 0.75f * smoothstep(0.3f, 0.75f, cloud));
			gas += 0.18f * smoothstep(0.55f, 0.85f, cloud) * (1.0f - river);   // stray wisps elsewhere

			// Dark dust lanes cut through it.
			float lanes = smoothstep(0.52f, 0.68f, dust) * smoothstep(0.1f, 0.6f, river);
			gas *= 1.0f - 0.8f * lanes;

			// Ridged noise draws bright filaments through the denser gas.
			float ridge_noise = fractal_noise(q.x * 1.7f + warp_y, q.y * 1.7f + warp_x, 5, nebula_seed + 5);
			float ridge = 1.0f - std::fabs(2.0f * ridge_noise - 1.0f);
			float filaments = std::pow(ridge, 7.0f) * gas;

			// Teal at the heart of the river, violet and magenta towards its banks.
			color bank_colour = mix(nebula_violet, nebula_magenta, smoothstep(0.3f, 0.7f, tint));
			color cloud_colour = mix(bank_colour, nebula_teal, core * smoothstep(0.35f, 0.65f, warp_y));
			color filament_colour = mix(cloud_colour, nebula_glow, 0.5f);

			float quiet = 0.3f + 0.7f * label_quiet(p);
			c = c + cloud_colour * (std::pow(gas, 1.3f) * 0.75f * quiet);
			c = c + filament_colour * (filaments * 0.45f * quiet);

			// Vignette pulls the eye to the play field.
			vec2 from_centre((p.x - 320.0f) / 400.0f, (p.y - 240.0f) / 330.0f);
			c = c * (1.0f - 0.35f * clamp01(dot(from_centre, from_centre)));
			sky.at(x, y) = c;
		}
	}
}

color star_colour(float temperature)
{
	if (temperature < 0.15f)
		return rgb8(255, 196, 150);
	if (temperature < 0.45f)
		return rgb8(255, 240, 216);
	if (temperature < 0.8f)
		return rgb8(240, 244, 255);
	return rgb8(190, 214, 255);
}

void splat(image &sky, vec2 centre, float sigma, color light, float amount)
{
	int reach = static_cast<int>(std::ceil(sigma * 3.0f));
	int cx = static_cast<int>(centre.x);
	int cy = static_cast<int>(centre.y);
	for (int y = cy - reach; y <= cy + reach; ++y)
	{
		for (int x = cx - reach; x <= cx + reach; ++x)
		{
			vec2 d = vec2(x + 0.5f, y + 0.5f) - centre;
			sky.add_light(x, y, light, amount * std::exp(-dot(d, d) / (2.0f * sigma * sigma)));
		}
	}
}

// Thin cross-shaped flare of the brightest stars.
void flare(image &sky, vec2 centre, color light, float amount, float reach)
{
	for (int i = -static_cast<int>(reach); i <= static_cast<int>(reach); ++i)
	{
		float fall = std::exp(-std::fabs(i) / (reach * 0.3f)) * amount;
		sky.add_light(static_cast<int>(centre.x) + i, static_cast<int>(centre.y), light, fall);
		sky.add_light(static_cast<int>(centre.x), static_cast<int>(centre.y) + i, light, fall);
	}
}

bool behind_planet(vec2 p)
{
	return length(p - planet_centre) < planet_radius + 2.0f;
}

void paint_stars(image &sky)
{
	random_source random(star_seed);
	struct star_class
	{
		int count;
		float min_amount, max_amount, sigma;
		bool glows;
	};
	const star_class classes[] = {
		{900, 0.05f, 0.35f, 0.45f, false},
		{140, 0.3f, 0.75f, 0.6f, false},
		{14, 0.7f, 1.0f, 0.8f, true},
	};
	for (const star_class &kind : classes)
	{
		for (int i = 0; i < kind.count; ++i)
		{
			vec2 p(random.uniform(0.0f, background_width), random.uniform(0.0f, background_height));
			float amount = random.uniform(kind.min_amount, kind.max_amount);
			color light = star_colour(random.uniform());
			if (behind_planet(p))
				continue;
			amount *= 0.25f + 0.75f * label_quiet(p);
			splat(sky, p, kind.sigma, light, amount);
			if (kind.glows)
			{
				splat(sky, p, 3.5f, light, amount * 0.08f);
				flare(sky, p, light, amount * 0.35f, 7.0f);
			}
		}
	}
}

void paint_planet(image &sky)
{
	// The sun sits behind the planet's upper left limb: only a crescent is lit.
	const vec3 sun = normalize(vec3(-0.5f, -0.35f, -0.8f));
	for (int y = 0; y < background_height; ++y)
	{
		for (int x = 0; x < background_width; ++x)
		{
			vec2 p(x + 0.5f, y + 0.5f);
			float distance = length(p - planet_centre) - planet_radius;

			// Thin glowing atmosphere on the lit limb.
			vec2 outward = (p - planet_centre) / std::max(1.0f, length(p - planet_centre));
			float facing_sun = clamp01((outward.x * sun.x + outward.y * sun.y) / 0.7f);
			float halo = (std::exp(-std::fabs(distance) / 3.5f) + 0.18f * std::exp(-std::fabs(distance) / 18.0f)) * facing_sun;
			float coverage = clamp01(0.5f - distance);
			sky.add_light(x, y, atmosphere, halo * 0.9f * (1.0f - coverage));
			if (coverage <= 0.0f)
				continue;

			vec2 offset = (p - planet_centre) / planet_radius;
			vec3 normal(offset.x, offset.y, std::sqrt(std::max(0.0f, 1.0f - dot(offset, offset))));
			float lit = smoothstep(-0.05f, 0.45f, dot(normal, sun));
			float bands = fractal_noise(p.x / 160.0f, (p.y - p.x * 0.25f) / 18.0f, 4, nebula_seed + 9);
			color surface = mix(planet_night, planet_day * (0.7f + 0.6f * bands), lit);
			surface = surface + atmosphere * (halo * 0.8f);
			sky.blend(x, y, surface, coverage);
		}
	}
}
}

image paint_background()
{
	image sky(background_width, background_height);
	paint_sky(sky);
	paint_stars(sky);
	paint_planet(sky);
	return sky;
}
