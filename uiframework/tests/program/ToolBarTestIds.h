// Ids of the toolbar tests' frame: its commands, button images and menu.
#pragma once

#define IDR_TOOLBARFRAME 100
#define IDB_TEST_LARGER 301
#define IDB_TEST_SMALLER 302
// Commands of the buttons; 216 is the variant of 215 shown while docked left or right.
#define ID_TEST_FIRST 200
#define ID_TEST_CHECKED 203
#define ID_TEST_DISABLED 204
#define ID_TEST_WIDE 215
#define ID_TEST_WIDE_VERTICAL 216
#define ID_TEST_LAST 216
// The toolbars dialog's Customize command.
#define ID_TEST_CUSTOMIZE 53350
