#pragma once
// What the game asks of the SDK at start-up, beside its title: the window, the mixer, the data
// file and the label's font. The benchmark's reference loop asks for exactly the same.

const int window_width = 640;
const int window_height = 480;
const int flipping_buffers = 2;
const int mixing_rate = 44100;
const char *const data_file_name = "volbex.dat";
const char *const description_name = "resources.xml";
const char *const font_typeface = "verdana";
const int font_height = 21;
