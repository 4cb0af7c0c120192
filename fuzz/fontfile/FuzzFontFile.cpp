// Font files of arbitrary bytes added at run time as AddFontResource takes them (a TrueType or
// OpenType file, or a font resource file naming one): every family the add brings into the font
// enumeration made with CreateFont and measured and drawn, then the add taken back, which leaves
// the enumeration as it was.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/Accepted.h"
#include "fuzz/InputFile.h"
#include "platform/win32.h"

namespace {

using Families = std::set<std::string>;

int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data)
{
    reinterpret_cast<Families*>(data)->insert(font->lfFaceName);
    return 1;
}

Families ListedFamilies(HDC dc)
{
    Families families;
    EnumFontFamilies(dc, nullptr, AddFamily, reinterpret_cast<LPARAM>(&families));
    return families;
}

void DrawFace(HDC dc, const std::string& family, int height)
{
    HFONT font = CreateFont(
        height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, family.c_str());
    if (!font)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics {};
    GetTextMetrics(dc, &metrics);
    SIZE size {};
    const char text[] = "Ag\xE9\x80 fi";
    GetTextExtentPoint(dc, text, int(sizeof(text) - 1), &size);
    int widths[256];
    GetCharWidth(dc, 0, 255, widths);
    TextOut(dc, 1, 1, text, int(sizeof(text) - 1));
    SelectObject(dc, old);
    DeleteObject(font);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputFile file(data, size, ".ttf");
    if (!file.Usable())
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateBitmap(48, 24, 1, 32, nullptr);
    HGDIOBJ oldCanvas = SelectObject(dc, canvas);
    const Families before = ListedFamilies(dc);
    const int added = AddFontResource(file.Path().c_str());
    if (added > 0) {
        FuzzInputAccepted();
        int drawn = 0;
        for (const std::string& family : ListedFamilies(dc)) {
            if (before.count(family) || drawn == 4)
                continue;
            ++drawn;
            for (int height : { -13, 40 })
                DrawFace(dc, family, height);
        }
        if (!RemoveFontResource(file.Path().c_str()))
            __builtin_trap();
    }
    // A refused file adds nothing, and a taken-back add leaves nothing behind.
    if (ListedFamilies(dc) != before)
        __builtin_trap();
    SelectObject(dc, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(dc);
    return 0;
}
