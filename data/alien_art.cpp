// The alien: a green-to-teal blob with glowing antennae, scowling eyes, a
// fanged grin, claw arms and four wriggling tentacles. It fills its 48x48 box
// almost edge to edge so the collision outline matches what the player sees.
// Plenty of green and blue (and white eyes) make the game's red hit tint obvious.
#include "art.h"
#include "shapes.h"

#include <cmath>

namespace
{
// The silhouette is grown by this many pixels and painted in the outline colour first; the body
// painted over it leaves this ring visible.
constexpr float outline_width = 1.3f;

const color outline_colour = rgb8(10, 34, 44);
const color skin_top = rgb8(160, 255, 96);
const color skin_bottom = rgb8(22, 196, 206);
const color skin_shadow = rgb8(8, 88, 120);
const color spot_colour = rgb8(214, 255, 170);
const color tentacle_tip = rgb8(70, 150, 255);
const color bulb_colour = rgb8(96, 255, 236);
const color bulb_core = rgb8(250, 255, 210);
const color eye_white = rgb8(250, 255, 252);
const color pupil_colour = rgb8(20, 12, 40);
const color brow_colour = rgb8(12, 52, 40);
const color mouth_colour = rgb8(52, 8, 44);
const color tongue_colour = rgb8(236, 72, 150);
const color fang_colour = rgb8(255, 255, 240);

// Image y grows downwards and z faces the viewer, so this light comes from the upper left, in
// front of the picture.
const vec3 key_light = normalize(vec3(-0.45f, -0.7f, 0.65f));

constexpr vec2 head_centre(24.0f, 20.0f);
constexpr vec2 head_radii(15.5f, 12.5f);

// Where each part sits in one animation frame.
struct pose
{
	// With four frames, the phases are 0, pi/2, pi and 3pi/2; a fifth would repeat frame 0, so the
	// loop is seamless.
	float phase = 0.0f;          // 0..2pi over the loop
	std::vector<std::vector<vec2>> tentacles;
	std::vector<std::vector<vec2>> arms;
	std::vector<std::vector<vec2>> antennae;
	std::vector<vec2> bulbs;
	float bulb_glow = 1.0f;
	float gaze = 0.0f;            // pupils' sideways offset
	float mouth_open = 0.0f;
};

constexpr float tentacle_root_radius = 3.0f;
constexpr float tentacle_tip_radius = 1.3f;
constexpr float arm_root_radius = 2.6f;
constexpr float arm_tip_radius = 1.5f;
constexpr float stalk_radius = 1.1f;
constexpr float bulb_radius = 3.6f;

pose make_pose(int frame)
{
	pose result;
	// The frame number is converted to an angle here, and every other pose value is a sine or
	// cosine of it.
	result.phase = 2.0f * pi * frame / alien_frame_count;
	float phase = result.phase;

	const float tentacle_roots[] = {14.0f, 20.5f, 27.5f, 34.0f};
	for (int i = 0; i < 4; ++i)
	{
		float root = tentacle_roots[i];
		// For the leftmost root at x 14, the splay is (14 - 24) * 0.35 = -3.5, so its tip sits
		// about 3.5 px further left, plus another 1.2 px from the end term.
		float splay = (root - 24.0f) * 0.35f;           // outer tentacles lean outwards
		// Each tentacle is a quarter turn ahead of the one to its left. lag trails wave by 1.1
		// radians, so the middle joint moves behind the lower ones.
		float wave = std::sin(phase + i * pi * 0.5f);
		float lag = std::sin(phase + i * pi * 0.5f - 1.1f);
		result.tentacles.push_back({
			{root, 29.0f},
			{root + splay * 0.4f + lag * 0.6f, 36.0f},
			{root + splay * 0.8f + wave * 1.4f, 41.5f},
			{root + splay * 1.0f + wave * 2.2f + (root < 24 ? -1.2f : 1.2f), 45.6f}});
	}

	float arm_lift = std::sin(phase) * 2.0f;
	for (int side = 0; side < 2; ++side)
	{
		float mirror = side == 0 ? 1.0f : -1.0f;
		// Side 0 keeps the left-hand x values, and side 1 mirrors them across the box, so 3.0
		// becomes 48 - 3 = 45.
		auto x = [mirror](float left_x) { return mirror > 0 ? left_x : alien_size - left_x; };
		result.arms.push_back({
			{x(11.0f), 25.0f},
			{x(6.0f), 25.5f + arm_lift * 0.3f},
			{x(3.0f), 21.5f + arm_lift * 0.7f},
			{x(3.2f), 16.5f + arm_lift}});
	}

	float sway = std::sin(phase) * 0.7f;
	// Both bulbs get the same sway, so the antennae lean together instead of mirroring each other.
	result.bulbs = {{9.5f + sway, 4.3f}, {alien_size - 9.5f + sway, 4.3f}};
	// Each stalk ends exactly at its bulb's centre, so the stalk and the bulb always meet.
	result.antennae = {
		{{18.5f, 10.5f}, {14.0f + sway * 0.5f, 6.5f}, result.bulbs[0]},
		{{29.5f, 10.5f}, {34.0f + sway * 0.5f, 6.5f}, result.bulbs[1]}};
	// The glow runs from 1.0 at frame 0 down to 0.4 at frame 2.
	result.bulb_glow = 0.7f + 0.3f * std::cos(phase);
	result.gaze = std::sin(phase) * 1.2f;
	// This equals 0.5 + 0.5 cos(phase): the mouth is fully open at frame 0, half open at frames 1
	// and 3, and shut at frame 2.
	result.mouth_open = 0.5f + 0.5f * std::sin(phase + pi * 0.5f);
	return result;
}

float head_distance(vec2 p)
{
	return ellipse_distance(p, head_centre, head_radii);
}

// Claw at the end of an arm: two short curved pincers.
float claw_distance(vec2 p, const std::vector<vec2> &arm)
{
	// The claw is built on the arm's last point, so the arm must not be empty. The side comes from
	// that point's x compared with the box's middle.
	vec2 wrist = arm.back();
	bool left = wrist.x < alien_size / 2.0f;
	// out points away from the body. The upper pincer reaches outwards and up, and the lower one
	// reaches inwards and up, which makes the two jaws.
	float out = left ? -1.0f : 1.0f;
	std::vector<vec2> upper = {wrist, wrist + vec2(out * 2.0f, -2.6f), wrist + vec2(out * 0.6f, -5.0f)};
	std::vector<vec2> lower = {wrist, wrist + vec2(-out * 2.4f, -1.6f), wrist + vec2(-out * 2.0f, -4.2f)};
	return std::min(stroke_distance(p, upper, 1.5f, 0.7f), stroke_distance(p, lower, 1.4f, 0.7f));
}

float limbs_distance(vec2 p, const pose &frame)
{
	// 1e9 is the starting value for the running minimum; it is returned as is if the pose has no
	// limbs.
	float best = 1e9f;
	for (const auto &tentacle : frame.tentacles)
		best = std::min(best, stroke_distance(p, tentacle, tentacle_root_radius, tentacle_tip_radius));
	for (const auto &arm : frame.arms)
	{
		best = std::min(best, stroke_distance(p, arm, arm_root_radius, arm_tip_radius));
		best = std::min(best, claw_distance(p, arm));
	}
	return best;
}

float stalks_distance(vec2 p, const pose &frame)
{
	float best = 1e9f;
	for (const auto &stalk : frame.antennae)
		best = std::min(best, stroke_distance(p, stalk, stalk_radius * 1.4f, stalk_radius));
	return best;
}

float antennae_distance(vec2 p, const pose &frame)
{
	float best = stalks_distance(p, frame);
	for (vec2 bulb : frame.bulbs)
		best = std::min(best, circle_distance(p, bulb, bulb_radius));
	return best;
}

float silhouette_distance(vec2 p, const pose &frame)
{
	// Head and limbs merge smoothly, while the antennae join by plain minimum, so the stalks meet
	// the head without a fillet.
	float body = smooth_union(head_distance(p), limbs_distance(p, frame), 2.0f);
	return std::min(body, antennae_distance(p, frame));
}

// Lights a rounded surface: the normal bends outwards near the edge of a part
// about `thickness` pixels deep.
color light_rounded(color base, const distance_field &field, vec2 p, float distance, float thickness)
{
	// depth is 0 at the edge and reaches 1 at thickness pixels inside. Near the edge the normal
	// follows the field's outward gradient; deeper in, it turns to face the viewer.
	vec2 outward = field_gradient(field, p);
	float depth = clamp01(-distance / thickness);
	float edge = 1.0f - depth;
	// For the head (thickness 9) at d = -4.5, edge is 0.5, so the normal is normalize(0.5 *
	// outward, sqrt(0.75) + 0.05). The +0.05 keeps z non-zero right at the edge.
	vec3 normal = normalize(vec3(outward.x * edge, outward.y * edge, std::sqrt(std::max(0.0f, 1.0f - edge * edge)) + 0.05f));
	float diffuse = std::max(0.0f, dot(normal, key_light));
	// The 0.15 bias keeps unlit surfaces from going fully dark: at diffuse 0 the weight is
	// smoothstep(0, 0.85, 0.15), about 0.08 of the base colour.
	color c = mix(skin_shadow, base, smoothstep(0.0f, 0.85f, diffuse + 0.15f));
	return c + color(1, 1, 1) * (glossy_highlight(normal, key_light, 22.0f) * 0.45f);
}

color skin_at(vec2 p)
{
	// Pure skin_top above y 8 and pure skin_bottom below y 44, blended in between.
	return mix(skin_top, skin_bottom, smoothstep(8.0f, 44.0f, p.y));
}

void paint_body(image &target, const pose &frame)
{
	// Limbs are painted first, then stalks, then the head, so each later layer covers the roots of
	// the earlier ones.
	auto limbs = [&frame](vec2 p) { return limbs_distance(p, frame); };
	paint(target, limbs, [&](vec2 p, float d) {
		color base = skin_at(p);
		// Tentacle tips fade to blue.
		base = mix(base, tentacle_tip, smoothstep(38.0f, 46.0f, p.y) * 0.8f);
		return light_rounded(base, limbs, p, d, 2.6f);
	});

	auto stalks = [&frame](vec2 p) { return stalks_distance(p, frame); };
	paint(target, stalks, [&](vec2 p, float d) { return light_rounded(skin_at(p), stalks, p, d, 1.2f); });

	// The limb field is shrunk by 3 px before the smooth union, so the head swells a little over
	// the limb roots without repainting whole limbs.
	auto head = [&frame](vec2 p) { return smooth_union(head_distance(p), limbs_distance(p, frame) + 3.0f, 2.5f); };
	paint(target, head, [&](vec2 p, float d) {
		color c = light_rounded(skin_at(p), head, p, d, 9.0f);
		// Freckles across the dome.
		const vec2 spots[] = {{16.0f, 11.5f}, {24.0f, 9.3f}, {31.5f, 11.0f}, {12.0f, 17.0f}, {36.0f, 17.5f}};
		for (vec2 spot : spots)
			c = mix(c, spot_colour, clamp01(0.5f - circle_distance(p, spot, 1.3f)) * 0.75f);
		return c;
	});

	for (vec2 bulb : frame.bulbs)
	{
		// Halo first, then the bulb itself.
		paint(target, [bulb](vec2 p) { return circle_distance(p, bulb, bulb_radius + 1.0f); }, [&](vec2 p, float) {
			// The glow falls off with distance: about 0.16 at the halo's rim, 4.6 px out.
			float glow = std::exp(-length(p - bulb) * 0.4f);
			return bulb_colour.with_alpha(0.5f * frame.bulb_glow * glow);
		});
		auto bulb_field = [bulb](vec2 p) { return circle_distance(p, bulb, bulb_radius); };
		paint(target, bulb_field, [&](vec2 p, float d) {
			vec2 offset = (p - bulb) / bulb_radius;
			// The brightest point is offset a quarter radius towards the upper left, and the core
			// fades to zero about 0.83 radii away from it.
			float core = 1.0f - clamp01(length(offset - vec2(-0.25f, -0.25f)) * 1.2f);
			color c = mix(bulb_colour * (0.6f + 0.4f * frame.bulb_glow), bulb_core, clamp01(core * (0.6f + 0.6f * frame.bulb_glow)));
			// Only the outer 1.2 px of the bulb darken, and by at most 60%.
			return mix(c, outline_colour, smoothstep(-1.2f, 0.0f, d) * 0.6f);
		});
	}
}

void paint_face(image &target, const pose &frame)
{
	const vec2 eyes[] = {{18.0f, 19.0f}, {30.0f, 19.0f}};
	const vec2 eye_radii(4.3f, 4.9f);
	for (vec2 eye : eyes)
	{
		// A 1 px larger ellipse in the outline colour is painted first, and the eyeball covers all
		// of it but a ring.
		paint(target, [&](vec2 p) { return ellipse_distance(p, eye, eye_radii + vec2(1.0f, 1.0f)); }, outline_colour);
		paint(target, [&](vec2 p) { return ellipse_distance(p, eye, eye_radii); }, [&](vec2 p, float) {
			// Slight shading towards the bottom of the eyeball.
			return mix(eye_white, rgb8(170, 220, 230), smoothstep(eye.y - 2.0f, eye.y + 5.0f, p.y));
		});
		// Besides the shared gaze, each pupil is pushed 0.8 px towards the nose and 0.8 px down,
		// which crosses the eyes slightly.
		vec2 pupil = eye + vec2(frame.gaze + (eye.x < 24.0f ? 0.8f : -0.8f), 0.8f);
		paint(target, [&](vec2 p) { return ellipse_distance(p, pupil, vec2(2.2f, 2.8f)); }, pupil_colour);
		paint(target, [&](vec2 p) { return circle_distance(p, pupil + vec2(-0.9f, -1.2f), 0.8f); }, color(1, 1, 1));
	}

	// Scowling brows slant down to the middle: the menacing half of the face.
	const std::vector<vec2> brows[] = {{{12.5f, 12.6f}, {17.5f, 13.6f}, {22.5f, 15.8f}},
	                                   {{35.5f, 12.6f}, {30.5f, 13.6f}, {25.5f, 15.8f}}};
	// The stroke thickens from 1.0 at the outer end to 1.6 at the inner end, by the middle of the
	// face.
	for (const auto &brow : brows)
		paint(target, [&](vec2 p) { return stroke_distance(p, brow, 1.0f, 1.6f); }, brow_colour);

	// Grin with fangs: a rounded slot whose centre line bends up towards the corners.
	const float open = 1.6f + frame.mouth_open * 1.4f;
	const float half_height = open * 0.5f + 0.3f;
	auto mouth = [open, half_height](vec2 p) {
		const float centre_x = 24.0f;
		const float top_y = 26.0f;
		const float grin_curve = 0.035f;
		float dx = p.x - centre_x;
		// The centre line is computed for each point. At the corners (dx = 7.5) it rises 0.035 *
		// 56.25 ≈ 2 px above the middle, which bends the box into a grin.
		float centre_y = top_y - grin_curve * dx * dx + open * 0.5f;
		return rounded_box_distance(p, vec2(centre_x, centre_y), vec2(7.5f, half_height), half_height);
	};
	// The mouth field grown by 0.9 px, painted first, gives the lips their outline.
	paint(target, [&](vec2 p) { return mouth(p) - 0.9f; }, outline_colour);
	paint(target, mouth, [&](vec2 p, float) {
		return mix(mouth_colour, tongue_colour, smoothstep(26.5f, 29.5f, p.y) * 0.8f);
	});
	for (float fang_x : {19.5f, 28.5f})
	{
		auto fang = [fang_x, &mouth](vec2 p) {
			// Downward-pointing triangle clipped to the mouth.
			vec2 q(std::fabs(p.x - fang_x), p.y - 25.2f);
			// -q.y cuts the fang off above y 25.2. The slanted edge is 1.29 px from the centre at
			// that line and closes to a point about 3.2 px lower, near y 28.4.
			float slope = std::max(q.x * 0.93f + q.y * 0.37f - 1.2f, -q.y);
			// Taking the maximum with the mouth field intersects the fang with the mouth, so no
			// fang is drawn outside it.
			return std::max(slope, mouth(p));
		};
		paint(target, fang, fang_colour);
	}
}

image paint_alien_frame(int frame_number)
{
	pose frame = make_pose(frame_number);
	image alien(alien_size, alien_size);
	// The outline goes down first, then the body, then the face, each over the last.
	paint(alien, [&frame](vec2 p) { return silhouette_distance(p, frame) - outline_width; }, outline_colour);
	paint_body(alien, frame);
	paint_face(alien, frame);
	return alien;
}
}

std::vector<image> paint_alien_frames()
{
	std::vector<image> frames;
	// Frames are returned in order of phase, index 0 through alien_frame_count - 1.
	for (int frame = 0; frame < alien_frame_count; ++frame)
		frames.push_back(paint_alien_frame(frame));
	return frames;
}
