// Resource and command ids of the toolbar tests' frame.
#pragma once

#define IDR_TOOLFRAME 440
#define ID_TOOL_RED 0x8201
#define ID_TOOL_GREEN 0x8202
#define ID_TOOL_BLUE 0x8203
#define ID_TOOL_CHECK 0x8204
