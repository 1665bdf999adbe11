/*
 * Checks take_key_events. It drains a queue through keys_left and pop_key, writes the text of each
 * press to a stream and ignores releases. On an Escape press it sets quit and stops, which leaves
 * later events unread. Key_Queue mimics the SDK buffer with a deque, and each case gives the
 * queue, the expected text, the quit flag and the number of events left.
 */
#include "key_events.h"
#include <gtest/gtest.h>
#include <deque>
#include <sstream>

namespace {

// Stands in for the SDK's key-event buffer: oldest first.
struct Key_Queue
{
	// The front holds the oldest event, so pop_key hands events out in arrival order.
	std::deque<CL_InputEvent> events;
	int keys_left() const { return static_cast<int>(events.size()); }
	CL_InputEvent pop_key()
	{
		// pop_key is valid only while keys_left is above zero, because front needs an element.
		CL_InputEvent event = events.front();
		events.pop_front();
		return event;
	}
};

CL_InputEvent key(CL_InputEvent::Type type, int id, const std::string &text)
{
	CL_InputEvent event;
	event.type = type;
	event.id = id;
	event.str = text;
	return event;
}
CL_InputEvent press(int id, const std::string &text = "") { return key(CL_InputEvent::pressed, id, text); }
CL_InputEvent release(int id, const std::string &text = "") { return key(CL_InputEvent::released, id, text); }

struct Key_Case
{
	const char *name;
	std::deque<CL_InputEvent> queue;
	std::string written;
	bool quit;
	int left_unread;
};

class Key_Step : public ::testing::TestWithParam<Key_Case> {};

TEST_P(Key_Step, writes_press_texts_and_stops_at_escape)
{
	const Key_Case &c = GetParam();
	Key_Queue queue{c.queue};
	std::ostringstream out;
	bool quit = false;

	take_key_events(queue, quit, out);

	EXPECT_EQ(out.str(), c.written);
	EXPECT_EQ(quit, c.quit);
	EXPECT_EQ(queue.keys_left(), c.left_unread);
}

const int key_a = 'a';
const int key_b = 'b';

// In escape_with_shift_still_quits the Shift press carries empty text and writes nothing, and the
// Escape release after the quit stays queued, which gives one unread event.
INSTANTIATE_TEST_SUITE_P(Queues, Key_Step, ::testing::Values(
	Key_Case{"empty", {}, "", false, 0},
	Key_Case{"escape_leaves_the_rest_unread",
		{press(key_a, "a"), release(key_a, "a"), press(CL_KEY_ESCAPE, "\x1b"), press(key_b, "b")}, "a", true, 1},
	Key_Case{"escape_with_shift_still_quits",
		{press(CL_KEY_SHIFT), press(CL_KEY_ESCAPE, "\x1b"), release(CL_KEY_ESCAPE)}, "", true, 1},
	Key_Case{"a_release_of_escape_does_nothing", {release(CL_KEY_ESCAPE, "\x1b"), press(key_b, "b")}, "b", false, 0},
	Key_Case{"arrows_write_nothing_but_are_taken", {press(CL_KEY_LEFT), press(CL_KEY_RIGHT)}, "", false, 0},
	Key_Case{"control_characters_pass_unchanged",
		{press(CL_KEY_ENTER, "\r"), press(CL_KEY_TAB, "\t"), press(CL_KEY_BACKSPACE, "\b")}, "\r\t\b", false, 0},
	Key_Case{"held_key_repeats", {press(key_a, "a"), press(key_a, "a"), press(key_a, "a"), release(key_a, "a")},
		"aaa", false, 0},
	Key_Case{"texts_in_order_without_separators",
		{press('h', "h"), press('i', "i"), press('!', "!")}, "hi!", false, 0}),
	[](const ::testing::TestParamInfo<Key_Case> &info) { return info.param.name; });

// quit is only ever set, never cleared, so a flag raised before the call survives a pass that has
// no Escape.
TEST(Key_Step, quit_already_set_is_never_cleared)
{
	Key_Queue queue{{press(key_a, "a")}};
	std::ostringstream out;
	bool quit = true;
	take_key_events(queue, quit, out);
	EXPECT_TRUE(quit);
	EXPECT_EQ(out.str(), "a");
}

} // namespace
