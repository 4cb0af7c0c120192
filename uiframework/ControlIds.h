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

// The number box: its context menu (the first sub-menu: wider edit, value entry, the unit choice,
// help), its messages and the strip's cursor, the value entry dialog and its caption.
#define IDR_NUMBOX_MENU 21525
#define IDC_NUMBOX_STRIP 21590
#define IDS_NUMBOX_RANGE_CONFIRM 21768
#define IDS_NUMBOX_RANGE_WARNING 21769
#define IDS_NUMBOX_RANGE_CAPTION 21770
#define IDS_NUMBOX_DEFAULT_UNIT 21771
#define IDD_NUMBOX_VALUE 21706
#define IDS_NUMBOX_VALUE_CAPTION 21538
#define IDC_NUMBOX_VALUE_EDIT 108
#define IDC_NUMBOX_VALUE_MINIMUM 109
#define IDC_NUMBOX_VALUE_MAXIMUM 110
#define IDC_NUMBOX_VALUE_STEP 1007
#define IDC_NUMBOX_VALUE_UNIT1 111
#define IDC_NUMBOX_VALUE_UNIT2 112
#define IDC_NUMBOX_VALUE_UNIT3 113
#define IDC_NUMBOX_VALUE_UNIT4 114
#define ID_NUMBOX_WIDER_EDIT 0xD000
#define ID_NUMBOX_HELP 0xD003
#define ID_NUMBOX_VALUE 0xD004

// The arcball with angle boxes: the names of its three angles and their unit.
#define IDS_ARCBALL_ANGLE 20975
#define IDS_ARCBALL_POLAR 20976
#define IDS_ARCBALL_AZIMUTH 20977
#define IDS_ARCBALL_DEGREES 20978
