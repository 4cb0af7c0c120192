/*
 * Chooses the face and pixel size that stand for a LOGFONT at a given device height and width.
 * MapFont narrows the catalog's faces to a family, by name, then by a fallback from pitch and
 * family, then by taking the first face there is, and picks the closest style in it. It then works
 * out the em size from the face's design metrics and notes which styles must be imitated because
 * the face lacks them. A negative height asks for an em height, a positive one for a cell height
 * and 0 for the default.
 */
#include "platform/text/FontMapper.h"
#include "platform/text/FontCatalog.h"
#include "platform/text/FontFace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace platform {

namespace {

    // Glyph images are rendered at most this many pixels per em; larger requests draw at it, so
    // that an absurd height cannot ask for gigabytes of glyphs.
    constexpr double MaxEm = 600;
    constexpr LONG DefaultCellHeight = 16;

    std::string FaceName(const LOGFONTA& font)
    {
        return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    }

    // The high four bits hold the family and the low two the pitch. Pitch decides only when the
    // family is FF_DONTCARE; swiss, script and decorative requests get Arial.
    const char* FallbackFamily(BYTE pitchAndFamily)
    {
        switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN:
            return "Times New Roman";
        case FF_MODERN:
            return "Courier New";
        case FF_DONTCARE:
            return (pitchAndFamily & 3) == FIXED_PITCH ? "Courier New" : "Arial";
        default:
            return "Arial";
        }
    }

    std::vector<std::shared_ptr<const FaceRecord>> Family(
        const std::vector<std::shared_ptr<const FaceRecord>>& faces, const std::string& name)
    {
        std::vector<std::shared_ptr<const FaceRecord>> found;
        // An empty name matches nothing, which sends MapFont on to the fallback family.
        if (name.empty())
            return found;
        for (const auto& face : faces)
            if (strcasecmp(face->family.c_str(), name.c_str()) == 0)
                found.push_back(face);
        return found;
    }

    // Slant outweighs weight: the 10000 exceeds any weight difference. Asked for 600 upright, a
    // 700 face (100) beats a 400 one (200). Ties go to the face earlier in search order, and an
    // empty family gives null.
    std::shared_ptr<const FaceRecord> BestStyle(
        const std::vector<std::shared_ptr<const FaceRecord>>& family, int weight, bool italic)
    {
        std::shared_ptr<const FaceRecord> best;
        long bestScore = 0;
        for (const auto& face : family) {
            const FaceDescription& d = face->Description();
            long score = std::labs(long(d.weight - weight)) + (d.italic != italic ? 10000 : 0);
            if (!best || score < bestScore) {
                best = face;
                bestScore = score;
            }
        }
        return best;
    }

    // Takes the largest size that does not exceed the request, or the first when all are larger.
    // From 13/11, 16/13 and 20/16, height 18 gives 16/13 and height -12 gives 13/11. The list must
    // not be empty.
    RasterSize SnapRaster(const std::vector<RasterSize>& sizes, LONG height)
    {
        bool byEm = height < 0;
        LONG wanted = height == 0 ? DefaultCellHeight : std::labs(height);
        const RasterSize* chosen = nullptr;
        for (const RasterSize& size : sizes) {
            int value = byEm ? size.emHeight : size.cellHeight;
            if (value <= wanted && (!chosen || value > (byEm ? chosen->emHeight : chosen->cellHeight)))
                chosen = &size;
        }
        return chosen ? *chosen : sizes.front();
    }

} // namespace

FontChoice MapFont(const LOGFONTA& font, LONG deviceHeight, LONG deviceWidth)
{
    FontChoice choice;
    int weight = font.lfWeight > 0 ? int(std::min<LONG>(font.lfWeight, 1000)) : FW_NORMAL;
    bool italic = font.lfItalic != 0;
    auto faces = FontCatalog::Instance().Faces();
    auto family = Family(faces, FaceName(font));
    if (family.empty())
        family = Family(faces, FallbackFamily(font.lfPitchAndFamily));
    if (family.empty() && !faces.empty())
        family.push_back(faces.front());
    choice.face = BestStyle(family, weight, italic);
    choice.weight = weight;
    // Reached only when the catalog has no faces; the caller gets a usable size but a null face.
    if (!choice.face) {
        choice.emHeight = deviceHeight < 0 ? -double(deviceHeight) : 13;
        choice.emWidth = choice.emHeight;
        return choice;
    }

    const FaceDescription& d = choice.face->Description();
    // Only a clear gap is imitated: 700 from a 400 face is emboldened and stays 700, while 500
    // from it is drawn as it is and reported as 400.
    choice.emboldened = weight - d.weight >= 200;
    choice.slanted = italic && !d.italic;
    if (!choice.emboldened)
        choice.weight = d.weight;
    double unitsPerEm = d.unitsPerEm;
    double cellUnits = d.winAscent + d.winDescent > 0 ? d.winAscent + d.winDescent : unitsPerEm;
    if (!choice.face->rasterSizes.empty()) {
        choice.cellHeight = SnapRaster(choice.face->rasterSizes, deviceHeight).cellHeight;
        choice.emHeight = choice.cellHeight * unitsPerEm / cellUnits;
    } else if (deviceHeight < 0) {
        choice.emHeight = -double(deviceHeight);
    } else {
        choice.cellHeight = deviceHeight > 0 ? deviceHeight : DefaultCellHeight;
        choice.emHeight = choice.cellHeight * unitsPerEm / cellUnits;
    }
    // The requested cell no longer fits the reduced em, so it is dropped with it.
    if (choice.emHeight > MaxEm) {
        choice.emHeight = MaxEm;
        choice.cellHeight = 0;
    }
    choice.emHeight = std::max(1.0, choice.emHeight);
    choice.emWidth = choice.emHeight;
    // A width asks for an average character width, whatever its sign: 10 pixels with an average of
    // 1024 in 2048 units gives 20 pixels per em. Zero keeps the natural proportions.
    if (deviceWidth != 0 && d.averageWidth > 0)
        choice.emWidth = std::clamp(std::labs(deviceWidth) * unitsPerEm / d.averageWidth, 1.0, MaxEm);
    return choice;
}

} // namespace platform
