/*
 * Makes the font from the stored settings through one local function, called a second time with
 * the default face only when the first attempt gives null.
 */
#include "editor/EditorFont.h"

#include <cstdlib>

#include "editor/EditorIds.h"
#include "editor/EditorSettings.h"
#include "platform/win32.h"

HFONT CreateEditorFont()
{
    CString face = EditorSettings::ReadFontName();
    int size = EditorSettings::ReadFontSize();
    CString charsetText;
    charsetText.LoadString(IDS_FONT_CHARSET);
    auto charset = DWORD(std::atoi(charsetText));
    auto make = [&](LPCSTR faceName) {
        // The negated size asks for character height, not cell height: 13 is passed as -13.
        return ::CreateFont(-size, 0, 0, 0, 0, FALSE, FALSE, FALSE, charset, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faceName);
    };
    HFONT font = make(face);
    if (!font) {
        CString fallback;
        fallback.LoadString(IDS_DEFAULT_FONT_FACE);
        font = make(fallback);
    }
    return font;
}
