// The framework's modal about box for a host program: its icon, product and version lines, runs of
// text from the host's strings, the registered-user line, an optional centred line and extra text
// and the free disk space, laid out to fit its texts. A double-click on the icon runs the host's
// callback once the box has closed; one on the credits control (or on the icon without a callback)
// opens the credits screen in its place.
#pragma once

#include "platform/win32.h"

// Filled by the host.
struct AboutBoxInfo {
    HWND owner = nullptr; // receives WM_ABOUTBOX_NOTIFY
    HINSTANCE iconInstance = nullptr;
    UINT iconId = 0;
    HINSTANCE stringInstance = nullptr;
    UINT centredLineId = 0; // 0 or a missing string hides the centred line
    UINT captionArgumentId = 0; // put into the template's caption format
    UINT productId = 0;
    UINT versionId = 0; // when the alternate version gives nothing
    UINT alternateVersionId = 0;
    UINT firstLineId = 0; // a run of strings joined by line breaks
    UINT lineCount = 0; // 0: the line control keeps its template text
    UINT firstNoteId = 0; // a run of strings joined by blanks
    UINT noteCount = 0; // 0 hides the notes
    LPCSTR extraText = nullptr; // null or empty hides it
    LPCSTR freeSpacePath = nullptr; // null or empty: the current drive
    void (*callback)() = nullptr;
    UINT reserved = 0;
    LPARAM userValue = 0; // lParam of WM_ABOUTBOX_NOTIFY
};

// Runs the box; always 1.
int ShowAboutBox(const AboutBoxInfo* info);
