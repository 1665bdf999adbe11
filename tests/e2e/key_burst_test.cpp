// A thousand keys typed as fast as XTest can give them: every text comes out, in order.

#include <gtest/gtest.h>

#include "game_output.h"
#include "game_session.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
	const int burst_length = 1000;

	// Letters in a fixed, irregular order, with runs of one key (whose release and next press
	// can carry one server time: the SDK takes such a pair for key repeat).
	std::string burst_letters(bool mixed_case)
	{
		std::string letters;
		uint32_t state = 12345;
		while (letters.size() < static_cast<size_t>(burst_length))
		{
			state = state * 1103515245u + 12345u;
			char letter = static_cast<char>('a' + (state >> 16) % 26);
			if (mixed_case && (state >> 8) % 3 == 0)
				letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
			const int run = (state >> 24) % 7 == 0 ? 3 : 1;
			for (int i = 0; i < run && letters.size() < static_cast<size_t>(burst_length); ++i)
				letters += letter;
		}
		return letters;
	}

	struct key_burst_case
	{
		const char *name;
		bool mixed_case;
		void (*type)(x_input &input, const std::string &letters);
	};

	const key_burst_case key_burst_cases[] = {
		// Everything sent before a single XSync: the game finds all of it queued at once.
		{"all_in_one_burst", false, [](x_input &input, const std::string &letters) {
			 std::vector<KeySym> keys;
			 for (char letter : letters)
				 keys.push_back(static_cast<KeySym>(letter));
			 input.tap_keys_in_one_burst(keys);
		 }},
		// Upper case with Shift held around each key, one XSync per key and no pause.
		{"key_by_key_with_shift", true, [](x_input &input, const std::string &letters) {
			 input.type_text(letters, std::chrono::milliseconds(0));
		 }},
	};

	// Names the case in test listings (gtest would otherwise print its bytes).
	void PrintTo(const key_burst_case &c, std::ostream *out)
	{
		*out << c.name;
	}

	class key_burst_test : public ::testing::TestWithParam<key_burst_case>
	{
	};
}

TEST_P(key_burst_test, every_letter_is_written_in_order)
{
	game_session session;
	auto window = session.wait_for_first_frame();
	ASSERT_TRUE(window) << session.report();
	session.input().focus(window->drawing);

	const std::string letters = burst_letters(GetParam().mixed_case);
	GetParam().type(session.input(), letters);
	session.input().tap_key(XK_Escape);

	exit_status status = session.wait_for_exit();
	EXPECT_TRUE(status.success()) << status.describe() << "\n" << session.report();
	const std::string written = split_game_output(session.game().stdout_text()).key_text;
	EXPECT_EQ(written.size(), letters.size());
	EXPECT_EQ(written, letters) << "first difference at "
								<< std::mismatch(written.begin(), written.end(), letters.begin(), letters.end()).first -
			written.begin();
}

INSTANTIATE_TEST_SUITE_P(, key_burst_test, ::testing::ValuesIn(key_burst_cases),
	[](const ::testing::TestParamInfo<key_burst_case> &info) { return std::string(info.param.name); });
