#ifndef VOLBEX_MOUSE_MOTION_H
#define VOLBEX_MOUSE_MOTION_H

// The pointer is held at the centre of the client area; each move away from it is gathered
// as horizontal motion (positive to the left) and the pointer is put back.
const int mouse_centre_x = 320;
const int mouse_centre_y = 240;

// Gathers one pointer move into mouse_dx. Returns true when the pointer must be put back at
// the centre. Without the focus the mouse is ignored, and a move to the centre itself (as the
// putting back brings) adds nothing.
bool gather_mouse_move(bool has_focus, int x, int y, int &mouse_dx);

#endif
