// Resource and notification numbers of the framework's custom controls: the pictures, icons,
// cursors, texts, menus and templates they load from the host's resource library by id.
#pragma once

// The circle control: its dials for a full circle, a half and a quarter, and the needle-end glyphs.
#define IDB_CIRCLE_DIAL 20608
#define IDB_CIRCLE_DIAL_HALF 20609
#define IDB_CIRCLE_DIAL_QUARTER 20610
#define IDI_CIRCLE_NEEDLE 20496
#define IDI_CIRCLE_NEEDLE_ALT 20497

// The scroll slider's thumb cells: picture, picture mask and face mask in rows by size.
#define IDB_SCROLLSLIDER_THUMB 20512

// The arcball: the two button glyphs (reset at x 0, the angle boxes at x 12) and its two cursors.
#define IDB_ARCBALL_BUTTONS 20624
#define IDC_ARCBALL_TURN 20529
#define IDC_ARCBALL_POINTER 20530
