/*
 * Reads a language code from the user's WIN.INI settings and, for three of the codes, searches the
 * screen fonts for a face. LangSetup stores the code in g_code before it starts the enumeration,
 * because MatchFace picks its test by that variable and leaves the result in g_face. The two
 * getters for the setup's results only read these variables.
 */
#include "utilities/langfont.h"

#include <cstring>

#include "platform/win32.h"

namespace {

constexpr int LangOther = 9;
constexpr int LangJapanese = 17;
constexpr int LangChinese = 4;
constexpr int LangKorean = 18;

int g_code = LangOther;
char g_face[LF_FACESIZE] = "";

// The face "MS Mincho" written in Shift-JIS.
const char g_japaneseFace[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
const char g_lookUpFace[] = "!!!!!TEMP LOOK UP";

int CALLBACK MatchFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM)
{
    // Raster fonts and faces with a leading @, the variants for vertical text, are passed over;
    // answering 1 continues the enumeration.
    if ((fontType & RASTER_FONTTYPE) || font->lfFaceName[0] == '@')
        return 1;
    const BYTE set = font->lfCharSet;
    bool match = false;
    switch (g_code) {
    case LangJapanese:
        match = set == SHIFTJIS_CHARSET && std::strcmp(font->lfFaceName, g_japaneseFace) == 0;
        break;
    case LangChinese:
        match = (set == CHINESEBIG5_CHARSET || set == GB2312_CHARSET)
            && std::strcmp(font->lfFaceName, g_lookUpFace) == 0;
        break;
    case LangKorean:
        match = set == HANGEUL_CHARSET && std::strcmp(font->lfFaceName, g_lookUpFace) == 0;
        break;
    }
    if (!match)
        return 1;
    lstrcpyn(g_face, font->lfFaceName, LF_FACESIZE);
    // Answering 0 ends the enumeration, so the first match wins.
    return 0;
}

} // namespace

int LangGetCode()
{
    char language[30];
    GetProfileString("intl", "sLanguage", "not found", language, sizeof language);
    if (lstrcmpi(language, "not found") == 0)
        return LangOther;
    const int country = int(GetProfileInt("intl", "iCountry", 0));
    // Name and country must agree: "jpn" with country 1 falls through to 9.
    if (lstrcmpi(language, "jpn") == 0 && country == 81)
        return LangJapanese;
    if (lstrcmpi(language, "cht") == 0 && country == 886)
        return LangChinese;
    if (lstrcmpi(language, "kor") == 0 && country == 82)
        return LangKorean;
    return LangOther;
}

void LangSetup()
{
    g_code = LangGetCode();
    // A repeated setup that finds no match must not keep the earlier face.
    g_face[0] = '\0';
    if (g_code == LangOther)
        return;
    HDC screen = GetDC(nullptr);
    EnumFontFamilies(screen, nullptr, MatchFace, 0);
    ReleaseDC(nullptr, screen);
}

int LangGetSetupCode()
{
    return g_code;
}

LPCSTR LangGetFontFace()
{
    return g_face;
}
