/*
 * Keeps the clipboard format ids in one program-wide record; registration must run first, as
 * lookups before it find zeros.
 */
#include "docmodel/ShowClipboardFormats.h"

namespace {

ShowClipboardFormats g_formats;

WORD Register(LPCSTR name)
{
    // Windows gives registered formats ids from 0xC000 to 0xFFFF, so the cast loses nothing; 0
    // means the registration failed.
    return WORD(RegisterClipboardFormatA(name));
}

} // namespace

void RegisterShowClipboardFormats()
{
    g_formats.a = Register("Tovik Show Items");
    g_formats.b = Register("Tovik Show Scenes");
    g_formats.c = Register("Tovik Show Pages");
    // Registering a name again returns the same id, so d, e and f are equal and cannot be told
    // apart by id.
    g_formats.d = Register("Tovik Show Linked Pages");
    g_formats.e = Register("Tovik Show Linked Pages");
    g_formats.f = Register("Tovik Show Linked Pages");
    g_formats.g = Register("Tovik Show Document");
}

const ShowClipboardFormats& GetShowClipboardFormats()
{
    return g_formats;
}

WORD ShowClipboardFormatId(SelectionClipboardFormat format)
{
    switch (format) {
    case SelectionClipboardFormat::FormatA:
        return g_formats.a;
    case SelectionClipboardFormat::FormatB:
        return g_formats.b;
    case SelectionClipboardFormat::FormatC:
        return g_formats.c;
    case SelectionClipboardFormat::FormatE:
        return g_formats.e;
    case SelectionClipboardFormat::FormatF:
        return g_formats.f;
    }
    return 0;
}
