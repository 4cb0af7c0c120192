/*
 * Formats a fault caption from resource texts held in static buffers and shows it in a modal box.
 * ErrorBoxLoadTexts has to run first, since ErrorBox reads the buffers without loading them.
 */
#include "utilities/msgbox.h"

#include "platform/win32.h"
#include "utilities/uiservices.h"
#include "utilities/utilres.h"

namespace {

constexpr int TextBytes = 80;
constexpr int ModuleBytes = 32;
constexpr int NameBytes = 96;

char g_captionFormat[TextBytes];
char g_fatalText[TextBytes];
char g_faultText[TextBytes];
char g_defaultModule[ModuleBytes];

void LoadText(UINT id, LPSTR buffer, int size)
{
    // Leaves a valid empty string when the load fails.
    buffer[0] = 0;
    LoadString(LibGetResourceInstance(), id, buffer, size);
}

} // namespace

void ErrorBoxLoadTexts()
{
    LoadText(IDS_ERRORBOX_CAPTION, g_captionFormat, TextBytes);
    LoadText(IDS_ERRORBOX_FATAL, g_fatalText, TextBytes);
    LoadText(IDS_ERRORBOX_FAULT, g_faultText, TextBytes);
    LoadText(IDS_ERRORBOX_MODULE, g_defaultModule, ModuleBytes);
}

void ErrorBox(int code, LPCSTR sourceFile, int line, LPCSTR moduleName, BOOL fatal)
{
    // "listman.c" is shown as LISTMAN.
    char name[NameBytes];
    // Cuts a long name to 95 characters and the terminator. A name that begins with a dot ends up
    // empty.
    lstrcpyn(name, sourceFile ? sourceFile : "", NameBytes);
    for (LPSTR p = name; *p; p = CharNext(p))
        if (*p == '.') {
            *p = 0;
            break;
        }
    CharUpper(name);
    // The caption has a buffer of its own, as large as wsprintf can write.
    char caption[1025];
    // The loaded format has to take its arguments in this order: text, number, text, number.
    wsprintf(caption, g_captionFormat, moduleName ? moduleName : g_defaultModule, code, name, line);
    MessageBeep(MB_ICONHAND);
    MessageBox(nullptr, fatal ? g_fatalText : g_faultText, caption, MB_SYSTEMMODAL | MB_ICONERROR);
}
