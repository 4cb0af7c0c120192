// Ids of the test fixtures in the tests' resource script.
#pragma once

// A string of 255 characters, a short one and one the script does not hold.
#define IDS_TEST_LONG 100
#define IDS_TEST_SHORT 101
#define IDS_TEST_MISSING 102
