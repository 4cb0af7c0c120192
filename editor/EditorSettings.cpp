/*
 * Stores and fetches the settings through a few private helpers, so that the section name and the
 * check for an application object stand in one place. A colour passes through one more pair of
 * helpers, which turns it to and from text. Nothing is kept here between calls: a written value
 * reaches its user at the next read. The writers store what they are given; the limits of the tab
 * width are applied when it is read.
 */
#include "editor/EditorSettings.h"

#include <cstdio>

#include "editor/EditorIds.h"

namespace EditorSettings {

namespace {

    constexpr const char* Section = "Settings";
    constexpr int DefaultTabWidth = 5;
    constexpr int MinTabWidth = 2;
    constexpr int MaxTabWidth = 30;

    // Without an application object there is no profile: every reader gives its default.
    int ReadInt(LPCSTR key, int defaultValue)
    {
        CWinApp* app = AfxGetApp();
        // The profile call gives an unsigned number; the cast brings a stored -1 back as -1 rather
        // than 4294967295.
        return app ? int(app->GetProfileInt(Section, key, defaultValue)) : defaultValue;
    }

    void WriteInt(LPCSTR key, int value)
    {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(Section, key, value);
    }

    CString ReadText(LPCSTR key, LPCSTR defaultValue)
    {
        CWinApp* app = AfxGetApp();
        return app ? app->GetProfileString(Section, key, defaultValue) : CString(defaultValue);
    }

    void WriteText(LPCSTR key, LPCSTR value)
    {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileString(Section, key, value);
    }

    COLORREF ReadColor(LPCSTR key, LPCSTR defaultText, COLORREF defaultColor)
    {
        int red, green, blue;
        // The numbers must be separated by commas: "12,34,56" gives all three, while "12 34 56"
        // stops after the first and the default colour is used.
        if (std::sscanf(ReadText(key, defaultText), "%d,%d,%d", &red, &green, &blue) != 3)
            return defaultColor;
        return RGB(red, green, blue);
    }

    void WriteColor(LPCSTR key, COLORREF color)
    {
        CString text;
        // The colour's fourth byte is dropped; RGB(255, 127, 0) is written as "255,127,0".
        text.Format("%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
        WriteText(key, text);
    }

} // namespace

BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement)
{
    CString text = ReadText("WindowPos", nullptr);
    if (text.IsEmpty())
        return FALSE;
    // Parsed into a local because sscanf fills the fields as it goes: a text with nine numbers
    // would otherwise leave the caller's placement partly changed.
    WINDOWPLACEMENT read {};
    if (std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &read.flags, &read.showCmd, &read.ptMinPosition.x,
            &read.ptMinPosition.y, &read.ptMaxPosition.x, &read.ptMaxPosition.y, &read.rcNormalPosition.left,
            &read.rcNormalPosition.top, &read.rcNormalPosition.right, &read.rcNormalPosition.bottom)
        != 10)
        return FALSE;
    // The size is not part of the text, and the window functions that take the structure need it
    // set.
    read.length = sizeof(WINDOWPLACEMENT);
    *placement = read;
    return TRUE;
}

void WriteWindowPlacement(const WINDOWPLACEMENT& placement)
{
    CString text;
    // The order and signedness match the reader's format; changing one without the other misreads
    // stored positions.
    text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", placement.flags, placement.showCmd,
        placement.ptMinPosition.x, placement.ptMinPosition.y, placement.ptMaxPosition.x,
        placement.ptMaxPosition.y, placement.rcNormalPosition.left, placement.rcNormalPosition.top,
        placement.rcNormalPosition.right, placement.rcNormalPosition.bottom);
    WriteText("WindowPos", text);
}

BOOL ReadAutoSave()
{
    return ReadInt("AutoSave", 1);
}

void WriteAutoSave(BOOL bAutoSave)
{
    WriteInt("AutoSave", bAutoSave);
}

int ReadTabWidth()
{
    // A tab width below 1 would divide by zero in every column computation.
    int tabWidth = ReadInt("Tab Width", DefaultTabWidth);
    // Both ends are allowed: 2 and 30 are kept, while 1 and 31 give 5, not the nearest limit.
    return tabWidth >= MinTabWidth && tabWidth <= MaxTabWidth ? tabWidth : DefaultTabWidth;
}

void WriteTabWidth(int tabWidth)
{
    WriteInt("Tab Width", tabWidth);
}

BOOL ReadAlwaysOnTop()
{
    return ReadInt("Always On Top", 0);
}

void WriteAlwaysOnTop(BOOL bAlwaysOnTop)
{
    WriteInt("Always On Top", bAlwaysOnTop);
}

CString ReadFontName()
{
    CString defaultFace;
    // Found through the framework's resource module, so LoadResourceLibrary must have run first.
    defaultFace.LoadString(IDS_DEFAULT_FONT_FACE);
    return ReadText("Font Name", defaultFace);
}

void WriteFontName(LPCSTR faceName)
{
    WriteText("Font Name", faceName);
}

int ReadFontSize()
{
    return ReadInt("Font Size", 13);
}

void WriteFontSize(int size)
{
    WriteInt("Font Size", size);
}

COLORREF ReadForegroundColor()
{
    return ReadColor("Foreground Color", "0,0,0", RGB(0, 0, 0));
}

void WriteForegroundColor(COLORREF color)
{
    WriteColor("Foreground Color", color);
}

COLORREF ReadBackgroundColor()
{
    return ReadColor("Background Color", "255,255,255", RGB(255, 255, 255));
}

void WriteBackgroundColor(COLORREF color)
{
    WriteColor("Background Color", color);
}

int ReadWatchWidth()
{
    return ReadInt("Watch Width", -1);
}

void WriteWatchWidth(int width)
{
    WriteInt("Watch Width", width);
}

int ReadWatchHeight()
{
    return ReadInt("Watch Height", -1);
}

void WriteWatchHeight(int height)
{
    WriteInt("Watch Height", height);
}

BOOL ReadMaximized()
{
    return ReadInt("Maximized", 0);
}

void WriteMaximized(BOOL bMaximized)
{
    WriteInt("Maximized", bMaximized);
}

} // namespace EditorSettings
