// Ids of the test fixtures in the tests' resource script.
#pragma once

// A string of 255 characters, a short one and one the script does not hold.
#define IDS_TEST_LONG 100
#define IDS_TEST_SHORT 101
#define IDS_TEST_MISSING 102

// Pictures drawn at build time from the descriptions in pictures/: a 16 x 16 button in the mapped
// colours and red, and a two-colour checker.
#define IDB_TEST_BUTTON 200
#define IDB_TEST_CHECKER 201
#define IDB_TEST_MISSING 202

// A dialog id with a help map (a dialog-level context, then two controls) and one without.
#define IDD_TEST_HELP 300
#define IDD_TEST_NO_HELP 301
