#ifndef VOLBEX_KEY_EVENTS_H
#define VOLBEX_KEY_EVENTS_H

#include <ClanLib/Display/input_event.h>
#include <ClanLib/Display/keys.h>
#include <ostream>

// Takes queued key events, oldest first, until the queue is empty or an Escape press has been
// taken. Releases are dropped; Escape sets quit and leaves whatever is queued behind it unread;
// every other press writes its text unchanged (no separator, no line end, no flush).
// Key_Queue is CL_InputBuffer in the game and a plain queue in the tests.
template <class Key_Queue>
void take_key_events(Key_Queue &key_buffer, bool &quit, std::ostream &out)
{
	while (key_buffer.keys_left() > 0)
	{
		const CL_InputEvent event = key_buffer.pop_key();
		if (event.type != CL_InputEvent::pressed)
			continue;
		if (event.id == CL_KEY_ESCAPE)
		{
			quit = true;
			return;
		}
		out << event.str;
	}
}

#endif
