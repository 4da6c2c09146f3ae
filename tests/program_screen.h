// Where msgveil's windows stand on its 80 x 25 screen and in which colours,
// as the tests expect them: written down here once, not taken from the
// program, so that a change in either shows.
#pragma once

// Attributes: the background in the high four bits, the foreground in the
// low four.
constexpr unsigned char WHITE_ON_BLUE = 0x1F;
constexpr unsigned char LIGHT_CYAN_ON_BLUE = 0x1B;
constexpr unsigned char LIGHT_RED_ON_BLUE = 0x1C;
constexpr unsigned char YELLOW_ON_BLUE = 0x1E;
constexpr unsigned char WHITE_ON_RED = 0x4F;
constexpr unsigned char YELLOW_ON_RED = 0x4E;
constexpr unsigned char DARK_GREY_ON_BLACK = 0x08;
constexpr unsigned char BLACK_ON_BLACK = 0x00;

// The status window: its text columns and its top (frame) row, text row N
// on screen row STATUS_TOP + N.
constexpr int STATUS_LEFT = 26;
constexpr int STATUS_RIGHT = 55;
constexpr int STATUS_TOP = 5;

// The notice window: the same, text row N on screen row NOTICE_TOP + N.
constexpr int NOTICE_TEXT_LEFT = 6;
constexpr int NOTICE_TEXT_RIGHT = 73;
constexpr int NOTICE_TOP = 15;
