/*
 * Opens font files through FreeType and reduces their tables to a FaceDescription and a table of
 * 256 glyph indices, one per text byte. FontFace::Open holds the FreeType lock while the
 * constructor runs Describe and then picks a character map and fills the glyph table. After that
 * the description and glyph table are plain data, readable without the lock; the FT_Face itself
 * still needs it. The library handle is shared by all faces and made on first use.
 */
#include "platform/text/FontFace.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include "platform/kernel/AnsiText.h"
#include "platform/text/FontTypes.h"

namespace platform {

namespace {

    // Initialised once, by the first caller. A failure is remembered as null and not retried, and
    // Open and FaceCount then report failure for every file.
    FT_Library Library()
    {
        static FT_Library library = [] {
            FT_Library made = nullptr;
            if (FT_Init_FreeType(&made) != 0)
                made = nullptr;
            return made;
        }();
        return library;
    }

    // A Windows name (platform 3, UTF-16 big-endian), US English preferred.
    std::string WindowsName(FT_Face face, FT_UShort nameId)
    {
        std::string found;
        bool english = false;
        FT_UInt count = FT_Get_Sfnt_Name_Count(face);
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.platform_id != 3 || name.name_id != nameId)
                continue;
            // The first match is kept as a stand-by and gives way only to a US English one; once
            // that is found, later records are passed over.
            if (!found.empty() && (english || name.language_id != 0x409))
                continue;
            std::u16string wide;
            // Joins two bytes, high one first, into each UTF-16 unit: 0x00 0x41 becomes 0x0041.
            // The k + 1 test drops an odd trailing byte rather than reading past the string.
            for (FT_UInt k = 0; k + 1 < name.string_len; k += 2)
                wide += char16_t((name.string[k] << 8) | name.string[k + 1]);
            found = AnsiFromWide(wide.data(), wide.size());
            english = name.language_id == 0x409;
        }
        return found;
    }

    // The family part of a LOGFONT's pitch and family, as the PANOSE classification gives it.
    BYTE FamilyFromPanose(const FT_Byte* panose, bool fixedPitch)
    {
        BYTE family = FF_DONTCARE;
        switch (panose[0]) {
        case 2: // Latin text
            // Monospacing is tested before the serif style, so a fixed-pitch face is FF_MODERN
            // whether or not it has serifs.
            if (panose[3] == 9)
                family = FF_MODERN;
            else if (panose[1] >= 11 && panose[1] <= 13)
                family = FF_SWISS;
            else if (panose[1] >= 2 && panose[1] <= 10)
                family = FF_ROMAN;
            break;
        case 3:
            family = FF_SCRIPT;
            break;
        case 4:
        case 5:
            family = FF_DECORATIVE;
            break;
        default:
            break;
        }
        // Applies only where PANOSE gave no family; a monospaced script face remains FF_SCRIPT.
        if (family == FF_DONTCARE && fixedPitch)
            family = FF_MODERN;
        return family;
    }

    // Starts from values FreeType has for any face, then lets the OS/2 table override them where
    // its entries are usable. The caller must hold the FreeType lock. It leaves a different
    // character map selected, so the constructor selects again afterwards.
    FaceDescription Describe(FT_Face face)
    {
        FaceDescription d;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));

        d.family = WindowsName(face, TT_NAME_ID_FONT_FAMILY);
        if (d.family.empty() && face->family_name)
            d.family = face->family_name;
        d.style = WindowsName(face, TT_NAME_ID_FONT_SUBFAMILY);
        if (d.style.empty())
            d.style = face->style_name ? face->style_name : "Regular";
        d.fullName = WindowsName(face, TT_NAME_ID_FULL_NAME);
        if (d.fullName.empty())
            d.fullName = d.style == "Regular" ? d.family : d.family + " " + d.style;

        d.unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
        d.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        d.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
        d.fixedPitch = FT_IS_FIXED_WIDTH(face) || (post && post->isFixedPitch);
        int ascender = hhea ? hhea->Ascender : face->ascender;
        // Descenders are negative in the font and positive here, so that ascent plus descent gives
        // a height.
        int descender = hhea ? -hhea->Descender : -face->descender;
        int hheaGap = hhea ? hhea->Line_Gap : 0;
        d.winAscent = ascender;
        d.winDescent = descender;
        d.maxAdvance = hhea ? hhea->advance_Width_Max : face->max_advance_width;
        d.averageWidth = d.maxAdvance / 2;
        const FT_Byte noPanose[10] = {};
        const FT_Byte* panose = noPanose;
        // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone
        // does not prove that its fields mean anything.
        if (os2 && os2->version != 0xFFFF) {
            // Some fonts store the weight class as a single digit: 7 becomes 700. A value outside
            // both ranges leaves the weight taken from the bold flag.
            if (os2->usWeightClass >= 1 && os2->usWeightClass <= 9)
                d.weight = os2->usWeightClass * 100;
            else if (os2->usWeightClass >= 100 && os2->usWeightClass <= 1000)
                d.weight = os2->usWeightClass;
            d.italic = d.italic || (os2->fsSelection & 1);
            // When both are zero the ascender and descender set above remain, since a cell of no
            // height could not be scaled.
            if (os2->usWinAscent || os2->usWinDescent) {
                d.winAscent = os2->usWinAscent;
                d.winDescent = os2->usWinDescent;
            }
            if (os2->xAvgCharWidth > 0)
                d.averageWidth = os2->xAvgCharWidth;
            d.strikeoutPosition = os2->yStrikeoutPosition;
            d.strikeoutSize = os2->yStrikeoutSize;
            panose = os2->panose;
            d.fixedPitch = d.fixedPitch || panose[3] == 9;
        }
        // Catches a missing OS/2 table as well as a useless size. It must follow the choice of
        // winAscent, from which the position is derived.
        if (d.strikeoutSize <= 0) {
            d.strikeoutPosition = d.winAscent / 3;
            d.strikeoutSize = d.unitsPerEm / 20;
        }
        // The Windows ascent and descent may already cover part of the gap, which must not be
        // counted twice. With 1500 + 500 and a gap of 200, a Windows height of 2100 leaves 200 -
        // 100 = 100; a negative rest becomes 0.
        d.lineGap = std::max(0, hheaGap - ((d.winAscent + d.winDescent) - (ascender + descender)));
        if (post) {
            d.underlinePosition = post->underlinePosition;
            d.underlineThickness = post->underlineThickness;
        }
        if (d.underlineThickness <= 0) {
            d.underlinePosition = -d.unitsPerEm / 10;
            d.underlineThickness = d.unitsPerEm / 20;
        }
        BYTE family = FamilyFromPanose(panose, d.fixedPitch);
        d.pitchAndFamily = BYTE(family | (d.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH));

        // FT_Select_Charmap returns 0 on success, so this is true only when there is no Unicode
        // map but there is a symbol map.
        d.symbol = FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0
            && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
        if (d.symbol && os2 && os2->version != 0xFFFF) {
            // Symbol codes sit at 0xF000 plus the byte, so the low byte is the text byte: 0xF020
            // gives 0x20. The max keeps the last character from falling below the first.
            d.firstChar = BYTE(os2->usFirstCharIndex & 0xFF);
            d.lastChar = BYTE(std::max<int>(d.firstChar, os2->usLastCharIndex & 0xFF));
        }
        return d;
    }

} // namespace

// Recursive, so that a thread already holding it may open or destroy a FontFace, both of which
// lock again.
std::recursive_mutex& FreeTypeLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::shared_ptr<FontFace> FontFace::Open(const std::string& hostPath, int index)
{
    std::lock_guard lock(FreeTypeLock());
    FT_Library library = Library();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, hostPath.c_str(), index, &face) != 0)
        return nullptr;
    // Bitmap-only faces are refused because the description is built on design units that scale;
    // the FT_Face must be released here, as no FontFace owns it yet.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // From here the FontFace owns the FT_Face and its destructor closes it.
    auto opened = std::shared_ptr<FontFace>(new FontFace(face));
    opened->m_path = hostPath;
    opened->m_index = index;
    return opened;
}

int FontFace::FaceCount(const std::string& hostPath)
{
    std::lock_guard lock(FreeTypeLock());
    FT_Library library = Library();
    FT_Face face = nullptr;
    // Index -1 asks FreeType just to recognise the file and count its faces; the handle that comes
    // back still has to be closed.
    if (!library || FT_New_Face(library, hostPath.c_str(), -1, &face) != 0)
        return 0;
    int count = int(face->num_faces);
    FT_Done_Face(face);
    return count;
}

FontFace::FontFace(FT_Face face)
    : m_face(face)
    , m_description(Describe(face))
{
    bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    bool symbol = !unicode && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
    // With neither map, the font's first one is used and bytes are looked up unconverted.
    if (!unicode && !symbol && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    for (int b = 0; b < 256; ++b) {
        char byte = char(b);
        FT_ULong code = unicode ? FT_ULong(WideFromAnsi(std::string_view(&byte, 1))[0]) : FT_ULong(b);
        // In a symbol font byte 0x41 is tried as 0xF041 first, then as plain 0x41 for fonts that
        // do not use the 0xF000 range. A byte found nowhere stores 0, the missing glyph.
        FT_UInt glyph = FT_Get_Char_Index(face, symbol ? 0xF000 | code : code);
        if (!glyph && symbol)
            glyph = FT_Get_Char_Index(face, code);
        m_glyphs[b] = glyph;
    }
}

FontFace::~FontFace()
{
    // The last reference may be dropped on any thread, so closing takes the lock itself.
    std::lock_guard lock(FreeTypeLock());
    FT_Done_Face(m_face);
}

unsigned FontFace::GlyphIndex(BYTE ch) const
{
    return m_glyphs[ch];
}

} // namespace platform
