/*
 * Answers font enumeration by turning the catalog's faces into a list of entries and calling the
 * caller's function for each until it returns 0. Both public functions only normalise their
 * arguments and hand over to Enumerate, which checks them, asks Entries what to list and has
 * Describe fill the two structures for an entry just before its callback. The list is complete
 * before the first callback and shares ownership of its faces, so a callback that adds or removes
 * fonts does not disturb the loop.
 */
#include "platform/text/FontEnumeration.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/Strings.h"
#include "platform/raster/DeviceContext.h"
#include "platform/raster/DeviceContextInternal.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontMapper.h"
#include "platform/text/GlyphCache.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/TextMetricsInternal.h"

namespace platform {

namespace {

    // Scalable faces have no size of their own, so they are described at this cell height, in
    // pixels.
    constexpr LONG ListedCellHeight = 16;

    struct Entry {
        std::shared_ptr<const FaceRecord> face;
        LONG cellHeight;
    };

    // Distance from an upright normal face, lower being plainer. Face weights run from 100 to
    // 1000, so weight adds at most 600 and the 1000 for italic outweighs it: an upright bold (300)
    // beats a normal italic (1000).
    long Plainness(const FaceRecord& face)
    {
        const FaceDescription& d = face.Description();
        return std::labs(long(d.weight - FW_NORMAL)) + (d.italic ? 1000 : 0);
    }

    // An empty family name selects the one-per-family listing, any other name the listing of
    // styles and sizes. Names compare without regard to case, and search order is kept, so added
    // fonts come first.
    std::vector<Entry> Entries(const std::string& family, int charSet)
    {
        std::vector<std::shared_ptr<const FaceRecord>> faces;
        for (const auto& face : FontCatalog::Instance().Faces())
            if (face->listed && (charSet == DEFAULT_CHARSET || face->CharSet() == charSet)
                && (family.empty() || strcasecmp(face->family.c_str(), family.c_str()) == 0))
                faces.push_back(face);
        std::vector<Entry> entries;
        if (family.empty()) {
            // One entry per family and character set, its plainest style.
            for (const auto& face : faces) {
                bool replaced = false;
                for (Entry& e : entries)
                    if (strcasecmp(e.face->family.c_str(), face->family.c_str()) == 0
                        && e.face->CharSet() == face->CharSet()) {
                        // Strictly less, so of two equally plain faces the one earlier in search
                        // order stays. The entry keeps its place in the list when its face
                        // changes.
                        if (Plainness(*face) < Plainness(*e.face))
                            e.face = face;
                        replaced = true;
                    }
                if (!replaced)
                    entries.push_back(Entry { face, 0 });
            }
            // Heights wait until the faces are settled, because a replacement may have other
            // raster sizes than the face it displaced, or none.
            for (Entry& e : entries)
                e.cellHeight
                    = e.face->rasterSizes.empty() ? ListedCellHeight : e.face->rasterSizes.front().cellHeight;
            return entries;
        }
        for (const auto& face : faces) {
            if (face->rasterSizes.empty())
                entries.push_back(Entry { face, ListedCellHeight });
            for (const RasterSize& size : face->rasterSizes)
                entries.push_back(Entry { face, size.cellHeight });
        }
        return entries;
    }

    void Describe(const Entry& e, ENUMLOGFONTEXA& elf, NEWTEXTMETRICEXA& ntm)
    {
        const FaceDescription& d = e.face->Description();
        FontChoice choice;
        choice.face = e.face;
        choice.cellHeight = e.cellHeight;
        // Scales the cell to an em by the face's design units: with 2048 units per em and ascent
        // plus descent of 2304, a cell of 16 gives 16 * 2048 / 2304 = 14.2 pixels. The max avoids
        // dividing by zero for a face without vertical metrics.
        choice.emHeight = double(e.cellHeight) * d.unitsPerEm / std::max(1, d.winAscent + d.winDescent);
        choice.emWidth = choice.emHeight;
        choice.weight = d.weight;
        auto font = CachedFont(choice, false);
        TEXTMETRICA tm = DeviceTextMetrics(choice, font->Metrics(), LOGFONTA {});
        bool trueType = e.face->fontType == TRUETYPE_FONTTYPE;

        ntm = NEWTEXTMETRICEXA {};
        // The copy below is right only while the larger structure begins with exactly the fields
        // of TEXTMETRICA; this stops the build if the layouts ever part.
        static_assert(offsetof(NEWTEXTMETRICA, ntmFlags) == sizeof(TEXTMETRICA));
        std::memcpy(&ntm.ntmTm, &tm, sizeof(tm));
        ntm.ntmTm.ntmFlags = (d.italic ? NTM_ITALIC : 0) | (d.weight >= FW_BOLD ? NTM_BOLD : 0);
        if (!ntm.ntmTm.ntmFlags)
            ntm.ntmTm.ntmFlags = NTM_REGULAR;
        // These three stay in design units, unlike the pixel values copied from tm.
        ntm.ntmTm.ntmSizeEM = UINT(d.unitsPerEm);
        ntm.ntmTm.ntmCellHeight = UINT(d.winAscent + d.winDescent);
        ntm.ntmTm.ntmAvgWidth = UINT(d.averageWidth);
        ntm.ntmFontSig.fsCsb[0] = d.symbol ? 0x80000000u : 1u;

        elf = ENUMLOGFONTEXA {};
        LOGFONTA& log = elf.elfLogFont;
        // A positive height means a cell height to MapFont, so a client can pass this LOGFONT back
        // and ask for the same cell.
        log.lfHeight = tm.tmHeight;
        log.lfWidth = tm.tmAveCharWidth;
        log.lfWeight = d.weight;
        log.lfItalic = d.italic ? 255 : 0;
        log.lfCharSet = e.face->CharSet();
        log.lfOutPrecision = trueType ? OUT_STROKE_PRECIS : OUT_STRING_PRECIS;
        log.lfClipPrecision = CLIP_STROKE_PRECIS;
        log.lfQuality = DRAFT_QUALITY;
        log.lfPitchAndFamily = d.pitchAndFamily;
        lstrcpyn(log.lfFaceName, e.face->family.c_str(), LF_FACESIZE);
        // A raster face borrows an installed face, whose full name would give away the wrong font,
        // so it reports its family name instead.
        std::string full = trueType ? d.fullName : e.face->family;
        lstrcpyn(reinterpret_cast<char*>(elf.elfFullName), full.c_str(), LF_FULLFACESIZE);
        lstrcpyn(reinterpret_cast<char*>(elf.elfStyle), d.style.c_str(), LF_FACESIZE);
        lstrcpyn(reinterpret_cast<char*>(elf.elfScript), d.symbol ? "Symbol" : "Western", LF_FACESIZE);
    }

    int Enumerate(HDC dc, const std::string& family, int charSet, FONTENUMPROCA callback, LPARAM data)
    {
        if (!LookupDC(dc) || !callback) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        int result = 1;
        for (const Entry& e : Entries(family, charSet)) {
            // Fresh structures for each entry; the pointers are good only during the callback,
            // which must copy what it wants to keep.
            ENUMLOGFONTEXA elf;
            NEWTEXTMETRICEXA ntm;
            Describe(e, elf, ntm);
            result = callback(
                &elf.elfLogFont, reinterpret_cast<const TEXTMETRICA*>(&ntm), e.face->fontType, data);
            if (result == 0)
                break;
        }
        return result;
    }

} // namespace

} // namespace platform

int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROCA callback, LPARAM data)
{
    return platform::Enumerate(dc, family ? family : "", DEFAULT_CHARSET, callback, data);
}

int EnumFontFamiliesEx(HDC dc, LPLOGFONTA font, FONTENUMPROCA callback, LPARAM data, DWORD)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A face name may fill the whole array without a terminator, so the length is bounded before
    // the string is built.
    std::string family(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
    return platform::Enumerate(dc, family, font->lfCharSet, callback, data);
}
