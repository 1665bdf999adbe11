#ifndef VOLBEX_FPS_LABEL_H
#define VOLBEX_FPS_LABEL_H

#include <string>

const int fps_label_x = 550;
const int fps_label_y = 0;

// Decimal text of any 32-bit value. Each remainder's magnitude is taken instead of negating
// the value, so the most negative value converts too.
std::string int_to_string(int value);

// "FPS: " followed by the frame counter's reading.
std::string make_fps_text(int reading);

#endif
