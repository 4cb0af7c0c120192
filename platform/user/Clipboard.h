// The clipboard, shared between processes: memory formats (CF_TEXT, CF_DIB, registered ones) are
// kept in a per-user clipboard file (PLATFORM_CLIPBOARD names another one), and CF_TEXT also goes
// to the host's clipboard when the backend has one. GDI handles (CF_BITMAP, CF_ENHMETAFILE,
// CF_PALETTE) stay in the process.
#pragma once

#include "platform/user/UserTypes.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Takes ownership for the opener; the previous owner gets WM_DESTROYCLIPBOARD.
BOOL EmptyClipboard();
// The clipboard owns the memory block from then on. A null block is rendered on demand
// (WM_RENDERFORMAT to the owner).
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
// The same name (case ignored) gives the same format in 0xC000-0xFFFF.
UINT RegisterClipboardFormat(LPCSTR name);
int GetClipboardFormatName(UINT format, LPSTR buffer, int maxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

#define RegisterClipboardFormatA RegisterClipboardFormat
#define GetClipboardFormatNameA GetClipboardFormatName
