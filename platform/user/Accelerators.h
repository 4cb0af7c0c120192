// Accelerator tables: key combinations that stand for commands, made from ACCEL records or loaded
// from an RT_ACCELERATOR resource, and their translation of key messages into WM_COMMAND.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/user/UserTypes.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
    BYTE fVirt; // FVIRTKEY for a virtual key, else a character; FSHIFT, FCONTROL, FALT
    WORD key;
    WORD cmd;
};
typedef ACCEL* LPACCEL;

HACCEL CreateAcceleratorTable(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries into entries, answering the number copied; with null entries the
// table's size.
int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count);
// A table from the module's resources; the module owns it (no need to destroy it).
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// A WM_KEYDOWN or WM_SYSKEYDOWN (virtual-key entries) or WM_CHAR or WM_SYSCHAR (character entries)
// matching an entry with the current Shift, Ctrl and Alt state is sent to window as WM_COMMAND with
// the entry's command and notification code 1; nonzero when the message was an accelerator. The
// command of a grayed or disabled item of the window's menu, or of a disabled window, is not sent,
// but the key is still taken.
int TranslateAccelerator(HWND window, HACCEL table, LPMSG message);
