// Resource and command ids of the frame tests' small MDI application.
#pragma once

#define IDR_TESTFRAME 400
#define IDR_TESTDOC 401
#define ID_TEST_PING 0x8101
#define ID_TEST_VIEWONLY 0x8102
#define ID_TEST_DOCONLY 0x8103
#define ID_TEST_BAR_ONE 0xE810
#define ID_TEST_BAR_TWO 0xE811
#define ID_TEST_BAR_THREE 0xE812
