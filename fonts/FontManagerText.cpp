/*
 * Measures 8-bit strings and draws them on a Windows device context with the font engine. Calls
 * lock the manager's record through TextCall, which opens the engine when needed and drops
 * instances left from an earlier opening. Drawing needs a device set and a font selected first.
 * The engine then calls back with the manager's handle, and the callbacks lock the record again,
 * put pixels into an off-screen bitmap and widen the drawn box. FontMgrExtTextOut finally copies
 * that box, cut to the clip, to the device. Selection, render mode, colours and bitmap origin live
 * in the record, where the callbacks read them.
 */
#include "fonts/FontManagerText.h"

#include "platform/win32.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace fontmanager {

// The handles are cleared after deletion, so a second call does nothing and FontMgrSetDC can fill
// them again.
void ReleaseText(TextState& text)
{
    if (text.drawDC)
        DeleteDC(text.drawDC);
    if (text.sourceDC)
        DeleteDC(text.sourceDC);
    if (text.pen)
        DeleteObject(text.pen);
    text.drawDC = text.sourceDC = nullptr;
    text.pen = nullptr;
}

} // namespace fontmanager

using namespace fontmanager;

namespace {

constexpr int32_t OriginMargin = 100;
constexpr int16_t SyntheticBold = 50; // outline units

// A mode other than the two gray ones, including a record's initial zero, counts as one bit per
// pixel.
int BitsOf(uint16_t mode)
{
    return mode == FONTMGR_RENDER_GRAY8 ? 8 : mode == FONTMGR_RENDER_GRAY4 ? 4 : 1;
}

int32_t Scale(int32_t value, uint16_t size, uint16_t resolution)
{
    // Half the resolution is added so that lengths of zero or more round to the nearest pixel: 930
    // units at size 20 over 1000 give (18600 + 500) / 1000 = 19. The product is 64-bit to avoid
    // overflow, and a zero resolution leaves the value unscaled instead of dividing by it.
    return resolution ? int32_t((int64_t(size) * value + resolution / 2) / resolution) : value;
}

// Locks the manager and opens the engine over its fonts when it is not open; an engine opened
// again has lost the instances made in the one before.
struct TextCall {
    explicit TextCall(FontManagerHandle handle)
        : manager(handle)
    {
        if (!manager)
            return;
        if (!manager->engineOpen)
            error = OpenEngineOverFonts(handle, *manager);
        // The generation is taken over only after a successful opening. Clearing the selection
        // with the list keeps an old instance number from reaching the new engine; the caller has
        // to select a font again.
        if (!error && manager->text.engineGeneration != manager->engineGeneration) {
            manager->text.engineGeneration = manager->engineGeneration;
            manager->text.instanceCount = 0;
            manager->text.instance = 0;
        }
    }
    Locked<ManagerRecord> manager;
    int32_t error = 0;
};

// The bitmap callbacks get the manager's handle.
TextState* TextOf(Locked<ManagerRecord>& lock)
{
    return lock ? &lock->text : nullptr;
}

// Grows the drawn box to take in a rectangle in bitmap coordinates, x1 and y1 being exclusive. An
// empty rectangle still marks the string as drawn. Values are clamped because the box is 16-bit
// and would otherwise wrap.
void Widen(TextState& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    t.drawn = 1;
    t.box[0] = int16_t(std::clamp<int32_t>(std::min<int32_t>(t.box[0], x0), -32768, 32767));
    t.box[1] = int16_t(std::clamp<int32_t>(std::max<int32_t>(t.box[1], x1), -32768, 32767));
    t.box[2] = int16_t(std::clamp<int32_t>(std::min<int32_t>(t.box[2], y0), -32768, 32767));
    t.box[3] = int16_t(std::clamp<int32_t>(std::max<int32_t>(t.box[3], y1), -32768, 32767));
}

// A device-independent bitmap header with its colour table.
struct DibHeader {
    // The colour table must follow the header directly, since Combine passes the struct to GDI as
    // a BITMAPINFO.
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// RGBQUAD stores blue first, while a COLORREF has red in its lowest byte.
RGBQUAD Quad(COLORREF c)
{
    return RGBQUAD { GetBValue(c), GetGValue(c), GetRValue(c), 0 };
}

// Builds two colour tables for the same pixel values. Level 0 is black in the mask and white in
// the image, which OR and AND leave without effect; the other levels are white in the mask, so
// that the image's colour replaces the pixel.
void FillHeaders(const TextState& t, int bits, DibHeader& mask, DibHeader& image)
{
    int n = 1 << bits;
    std::memset(&mask, 0, sizeof mask);
    std::memset(&image, 0, sizeof image);
    for (DibHeader* h : { &mask, &image }) {
        h->header.biSize = sizeof(BITMAPINFOHEADER);
        h->header.biPlanes = 1;
        h->header.biBitCount = WORD(bits);
        h->header.biCompression = BI_RGB;
        h->header.biClrUsed = DWORD(n);
    }
    mask.colours[0] = Quad(RGB(0, 0, 0));
    for (int i = 1; i < n; ++i)
        mask.colours[i] = Quad(RGB(255, 255, 255));
    // The image ramps from the background colour to the text colour; level 0 leaves the device.
    COLORREF text = t.textColour, back = t.backgroundColour;
    // With 4 bits the ramp divides by 16: level 8 between background 255 and text 0 gives 255 -
    // 127 = 128. Level 15 is outside the loop and gets the full text colour below. With 1 bit the
    // loop does not run.
    int steps = n == 16 ? 16 : n - 1;
    for (int i = 1; i < n - 1; ++i) {
        auto mix = [&](int b, int f) { return BYTE(b + (f - b) * i / steps); };
        image.colours[i] = Quad(RGB(mix(GetRValue(back), GetRValue(text)),
            mix(GetGValue(back), GetGValue(text)), mix(GetBValue(back), GetBValue(text))));
    }
    image.colours[0] = Quad(RGB(255, 255, 255));
    image.colours[n - 1] = Quad(text);
}

// Combines one image (rows padded to 32 bits, the first row at the top of the glyph) into the
// drawing context: the mask by OR, then the image by AND.
void Combine(
    TextState& t, int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* bits, int depth)
{
    DibHeader mask, image;
    FillHeaders(t, depth, mask, image);
    // Bytes per row, rounded up to four: 10 pixels of 4 bits are 40 bits, so (40 + 31) / 32 * 4 =
    // 8 bytes. The header's width then covers the padding too, 16 pixels here, while BitBlt copies
    // only the real width.
    int32_t stride = (width * depth + 31) / 32 * 4;
    for (DibHeader* h : { &mask, &image }) {
        h->header.biWidth = stride * 8 / depth;
        h->header.biHeight = height;
        h->header.biSizeImage = DWORD(stride * height);
    }
    // The order matters: OR first turns covered pixels white, then AND brings them to the image's
    // colour. A pixel 0x40 under colour 0x20 becomes 0xFF and then 0x20; with the operations
    // swapped it would end white.
    DWORD rops[2] = { SRCPAINT, SRCAND };
    DibHeader* headers[2] = { &mask, &image };
    for (int i = 0; i < 2; ++i) {
        const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(headers[i]);
        HBITMAP bitmap = CreateDIBitmap(t.drawDC, &headers[i]->header, CBM_INIT, bits, info, DIB_RGB_COLORS);
        if (!bitmap)
            return;
        HGDIOBJ old = SelectObject(t.sourceDC, bitmap);
        BitBlt(t.drawDC, x, y, width, height, t.sourceDC, 0, 0, rops[i]);
        // GDI does not delete a bitmap that is still selected, so the old one goes back first.
        SelectObject(t.sourceDC, old);
        DeleteObject(bitmap);
    }
}

// The cast keeps the sign of a packed 16-bit half, as positions may be negative: 0xFFFE0003 gives
// 3 here and -2 from High.
int16_t Low(uint32_t v)
{
    return int16_t(v & 0xFFFF);
}
int16_t High(uint32_t v)
{
    return int16_t(v >> 16);
}

// A cached character's image.
void DrawGlyphImage(uint32_t position, uint32_t size, const uint8_t* bits, void* user)
{
    // The public call already holds this record locked. Global locks are counted, so releasing
    // this one leaves the caller's pointer valid.
    Locked<ManagerRecord> lock(static_cast<HGLOBAL>(user));
    TextState* t = TextOf(lock);
    if (!t)
        return;
    int32_t x = Low(position) - t->originX, y = High(position) - t->originY;
    int32_t width = Low(size), height = High(size);
    // The box is widened before the size test, so a character with an empty image still counts as
    // drawn.
    Widen(*t, x, y, x + width, y + height);
    if (width > 0 && height > 0)
        Combine(*t, x, y, width, height, bits, BitsOf(lock->renderMode));
}

// Takes only the box of a character whose pixels arrive as spans. DrawBlackSpan does not widen the
// box itself, so without this call black spans would not be copied to the device.
void NoteGlyphBox(uint32_t position, uint32_t size, void* user)
{
    Locked<ManagerRecord> lock(static_cast<HGLOBAL>(user));
    TextState* t = TextOf(lock);
    if (!t)
        return;
    int32_t x = Low(position) - t->originX, y = High(position) - t->originY;
    Widen(*t, x, y, x + Low(size), y + High(size));
}

void DrawBlackSpan(int16_t row, int16_t first, int16_t end, void* user)
{
    Locked<ManagerRecord> lock(static_cast<HGLOBAL>(user));
    TextState* t = TextOf(lock);
    if (!t)
        return;
    // LineTo leaves out its end point, which fits the exclusive end: a span from 10 to 15 colours
    // pixels 10 to 14. The pen is the one FontMgrExtTextOut selected into the drawing context.
    MoveToEx(t->drawDC, first - t->originX, row - t->originY, nullptr);
    LineTo(t->drawDC, end - t->originX, row - t->originY);
}

void DrawGraySpan(int16_t row, int16_t first, int16_t count, const uint8_t* levels, void* user)
{
    Locked<ManagerRecord> lock(static_cast<HGLOBAL>(user));
    TextState* t = TextOf(lock);
    if (!t || count <= 0)
        return;
    int depth = BitsOf(lock->renderMode);
    // The row starts at zero because the levels are ORed in and the padding must stay empty.
    std::vector<uint8_t> bits(size_t((count * depth + 31) / 32 * 4), 0);
    for (int i = 0; i < count; ++i) {
        int bit = i * depth;
        // Packs one level per byte into pixels, leftmost in the high bits: 4-bit levels 3 and 12
        // become 0x3C. A level must fit the depth, or it would spill into its neighbour.
        bits[size_t(bit / 8)] |= uint8_t(levels[i] << (8 - depth - bit % 8));
    }
    int32_t x = first - t->originX, y = row - t->originY;
    Widen(*t, x, y, x + count, y + 1);
    Combine(*t, x, y, count, 1, bits.data(), depth);
}

// The output spec of the render mode, with the clip rectangle when asked.
int32_t SetSpec(ManagerRecord& m, bool withClip)
{
    FontOutputSpec spec {};
    uint16_t mode = m.renderMode;
    spec.mode = mode == FONTMGR_RENDER_BLACK ? FONT_MODE_BLACK : FONT_MODE_GRAY;
    spec.grayBits = uint16_t(BitsOf(mode));
    // The diagonal is 1.0 in 16.16, so the spec adds no scaling; the text size is in the
    // instance's style matrix.
    spec.matrix[0] = spec.matrix[3] = 0x10000;
    // Clamping keeps a large rectangle usable in 16 bits: a right edge of 40000 becomes 32767
    // rather than a negative number.
    if (withClip && m.text.hasClip)
        spec.clip = { int16_t(std::clamp<LONG>(m.text.clip.left, -32768, 32767)),
            int16_t(std::clamp<LONG>(m.text.clip.top, -32768, 32767)),
            int16_t(std::clamp<LONG>(m.text.clip.right, -32768, 32767)),
            int16_t(std::clamp<LONG>(m.text.clip.bottom, -32768, 32767)) };
    spec.drawImage = DrawGlyphImage;
    spec.openBitmap = NoteGlyphBox;
    spec.blackSpan = DrawBlackSpan;
    spec.closeBitmap = nullptr;
    if (spec.mode == FONT_MODE_GRAY)
        spec.grayPixels = DrawGraySpan;
    return FontEngineSetOutputSpec(m.engine, &spec);
}

// Makes the selected instance current with the output spec in force; false without a selection.
bool UseSelection(ManagerRecord& m, int32_t* error)
{
    // Here the result is false while the error stays as it was, so callers without a selection
    // return 0 and do nothing.
    if (!m.text.instance)
        return false;
    *error = FontEngineSelectFont(m.engine, m.text.instance);
    // The spec is set again for each use, which restores the clip that FontMgrSetRenderMode leaves
    // out.
    if (!*error)
        *error = SetSpec(m, true);
    return !*error;
}

void MapBytesToCodes(const char* text, int32_t count, std::vector<uint16_t>& codes)
{
    codes.resize(size_t(std::max(count, 0)));
    // The cast prevents sign extension where char is signed: byte 0xE9 becomes code 0x00E9, not
    // 0xFFE9.
    for (int32_t i = 0; i < count; ++i)
        codes[size_t(i)] = uint8_t(text[i]);
}

struct Candidate {
    uint16_t number = 0;
    FontDescriptor descriptor {};
    std::string name;
    uint16_t resolution = 0;
    bool exact = false;
};

// Thickness needs no comparison, because every emboldened instance made here uses SyntheticBold.
bool SameStyle(const FontStyle& a, const FontStyle& b)
{
    return std::equal(a.matrix, a.matrix + 4, b.matrix) && a.styleKind == b.styleKind;
}

} // namespace

int32_t FontMgrSetDC(FontManagerHandle handle, HDC dc, const RECT* clip)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    ManagerRecord& m = *call.manager;
    TextState& t = m.text;
    // The rectangle is copied, so the caller's need not outlive the call.
    t.hasClip = clip != nullptr;
    t.clip = clip ? *clip : RECT {};
    t.dc = dc;
    t.deviceWidth = int16_t(std::clamp(GetDeviceCaps(dc, HORZRES), 0, 32767));
    t.deviceHeight = int16_t(std::clamp(GetDeviceCaps(dc, VERTRES), 0, 32767));
    // The pen is set aside so that ReleaseText deletes just the two device contexts made for the
    // previous device.
    HGDIOBJ pen = t.pen;
    t.pen = nullptr;
    ReleaseText(t);
    t.pen = static_cast<HPEN>(pen);
    t.drawDC = CreateCompatibleDC(dc);
    t.sourceDC = CreateCompatibleDC(dc);
    int32_t result = call.error;
    if (!result)
        result = SetSpec(m, true);
    m.lastError = result;
    return result;
}

int32_t FontMgrSetRenderMode(FontManagerHandle handle, int32_t mode)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    ManagerRecord& m = *call.manager;
    // An unknown mode answers 0 even when the engine failed to open.
    if (mode != FONTMGR_RENDER_BLACK && mode != FONTMGR_RENDER_GRAY4 && mode != FONTMGR_RENDER_GRAY8)
        return 0;
    int32_t result = call.error;
    bool changed = m.renderMode != mode;
    // The mode is kept even after an engine error; UseSelection passes it on before the next
    // measuring or drawing.
    m.renderMode = uint16_t(mode);
    if (changed && !result) {
        result = SetSpec(m, false);
        if (result)
            m.lastError = result;
    }
    return result;
}

// Works in three steps: find a font of the face, turn the height and missing styles into a style
// matrix, then reuse or create an instance. Trying fonts changes the engine's current one, which
// is harmless because UseSelection selects again before each use.
int32_t FontMgrSelectFont(FontManagerHandle handle, const LOGFONTA* font)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    if (call.error || !font)
        return call.error;
    ManagerRecord& m = *call.manager;
    FontEngineContext* engine = m.engine;
    // The extra byte ends the name even when lfFaceName fills its whole array.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font->lfFaceName, LF_FACESIZE);

    // The last font of the face, or the first of its weight and slant.
    Candidate chosen;
    bool found = false;
    FontEngineSelectSource(engine, -1);
    uint16_t count = FontEngineFontCount(engine);
    for (uint16_t i = 0; i < count && !chosen.exact; ++i) {
        FontInfo info {};
        FontStyle style {};
        uint16_t reference = 0;
        if (FontEngineSelectFont(engine, i) || FontEngineGetFontInfo(engine, &reference, &info, &style))
            continue;
        FontDescriptor d = ReadFontDescriptor(info);
        if (std::strcmp(d.familyName, face) != 0)
            continue;
        found = true;
        chosen.number = i;
        chosen.descriptor = d;
        chosen.name = info.fontName ? info.fontName : "";
        chosen.resolution = info.outlineResolution;
        // Italic is compared as a byte value, so 1 and 255 do not match, though neither leads to
        // slanting an italic face.
        chosen.exact = d.weight == font->lfWeight && d.italic == font->lfItalic;
    }
    if (!found)
        return 0;

    const FontDescriptor& d = chosen.descriptor;
    // A negative height is the em size itself; a positive one is the cell height, from which the
    // internal leading is taken out. With height 1200 and leading 200, a request of 24 gives 1000
    // * 24 / 1200 = 20.
    int32_t size = font->lfHeight < 0 ? -font->lfHeight
        : d.height > 0 ? int32_t(int64_t(d.height - d.internalLeading) * font->lfHeight / d.height)
                       : font->lfHeight; // no text metrics: the height is the em
    // A height of 0 becomes size 1, and the upper bound keeps size * 65536 within 32 bits.
    size = std::clamp(size, 1, 0x7FFF);
    FontStyle style {};
    style.matrix[0] = size * 65536;
    // Negative because device rows count downward.
    style.matrix[3] = -size * 65536;
    style.styleKind = FONT_STYLE_FILLED;
    if (!chosen.exact) {
        // The slant is 0.18 of the size in 16.16: size 20 gives 235929, about 3.6.
        if (!d.italic && font->lfItalic)
            style.matrix[2] = int32_t(int64_t(size) * 0x120000 / 100);
        if (d.weight <= 500 && font->lfWeight > 500) {
            style.styleKind = FONT_STYLE_EMBOLDENED;
            style.thickness = SyntheticBold;
        }
    }

    TextState& t = m.text;
    uint16_t instance = 0;
    for (uint16_t i = 0; i < t.instanceCount && !instance; ++i) {
        FontInfo info {};
        FontStyle live {};
        uint16_t reference = 0;
        if (FontEngineSelectFont(engine, t.instances[i])
            || FontEngineGetFontInfo(engine, &reference, &info, &live))
            continue;
        if (std::strcmp(ReadFontDescriptor(info).familyName, face) == 0 && SameStyle(live, style))
            instance = t.instances[i];
    }
    int32_t result = 0;
    if (!instance) {
        // At the limit one of this manager's own instances makes room: the selected one, or the
        // lowest number when none is selected.
        if (FontEngineInstanceCount(engine) >= 32 && t.instanceCount) {
            uint16_t victim
                = t.instance ? t.instance : *std::min_element(t.instances, t.instances + t.instanceCount);
            FontEngineDeleteInstance(engine, victim);
            auto end = std::remove(t.instances, t.instances + t.instanceCount, victim);
            t.instanceCount = uint16_t(end - t.instances);
            // If creation fails below, the manager is left without a selection instead of with a
            // deleted instance.
            if (t.instance == victim)
                t.instance = 0;
        }
        result = FontEngineCreateInstance(engine, chosen.name.c_str(), chosen.resolution, &style, &instance);
        if (result)
            return result;
        if (t.instanceCount < 32)
            t.instances[t.instanceCount++] = instance;
    }
    t.instance = instance;
    t.size = uint16_t(size);
    t.resolution = chosen.resolution;
    // Only the lengths are scaled; weight, style bytes and family name stay as the font gives
    // them.
    FontDescriptor scaled = d;
    for (int32_t* v : { &scaled.ascent, &scaled.descent, &scaled.height, &scaled.internalLeading,
             &scaled.externalLeading, &scaled.averageWidth, &scaled.maximumWidth, &scaled.furtherLength })
        *v = Scale(*v, t.size, t.resolution);
    t.scaled = scaled;
    return 0;
}

int32_t FontMgrGetTextExtent(FontManagerHandle handle, const char* text, int32_t count, SIZE* extent)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    ManagerRecord& m = *call.manager;
    int32_t error = call.error;
    if (error || !extent || !text || count <= 0 || !UseSelection(m, &error))
        return error;
    std::vector<uint16_t> codes;
    MapBytesToCodes(text, count, codes);
    int32_t x = 0, y = 0;
    error = FontEngineGetStringEscapement(m.engine, FONT_STRING_WIDE, uint16_t(count), codes.data(), &x, &y);
    // The fraction is dropped: 40.75 pixels, 0x28C000, gives 40.
    extent->cx = x >> 16;
    extent->cy = m.text.scaled.height;
    return error;
}

int32_t FontMgrGetTextMetrics(FontManagerHandle handle, FontDescriptor* metrics)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    // The descriptor is that of the last successful selection, and it is copied even when the
    // engine reports an error.
    if (metrics)
        *metrics = call.manager->text.scaled;
    return call.error;
}

int32_t FontMgrGetCharWidths(FontManagerHandle handle, int32_t first, int32_t last, int32_t* widths)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    ManagerRecord& m = *call.manager;
    int32_t error = call.error;
    if (error || !widths || !UseSelection(m, &error))
        return error;
    // Entries for values outside 0 to 255 are left untouched, but the array is still indexed from
    // first.
    for (int32_t c = std::max(first, 0); c <= std::min(last, 255); ++c) {
        char byte = char(c);
        std::vector<uint16_t> code;
        MapBytesToCodes(&byte, 1, code);
        int32_t x = 0, y = 0;
        FontEngineGetEscapement(m.engine, code[0], &x, &y); // a missing character is 0 wide
        // Each width is rounded to the nearest pixel, unlike the extent: 9.5 gives 10.
        widths[c - first] = int32_t((int64_t(x) + 0x8000) >> 16);
    }
    return 0;
}

namespace {

// One pass of drawing the string into the off-screen bitmap, the pen starting at (x, y) 16.16.
int32_t DrawString(
    ManagerRecord& m, const std::vector<uint16_t>& codes, int32_t x, int32_t y, const int32_t* advances)
{
    if (!advances)
        return FontEngineMakeString(m.engine, FONT_STRING_WIDE, uint16_t(codes.size()), codes.data(), &x, &y);
    int32_t penX = x;
    for (size_t i = 0; i < codes.size(); ++i) {
        // The engine moves a copy of the pen, so only the given advances place the next character.
        // From 10, advances 8 and 7 put the following characters at 18 and 25.
        int32_t px = penX;
        int32_t result = FontEngineMakeChar(m.engine, codes[i], &px, &y);
        // A character the font lacks draws nothing but still takes up its advance.
        if (result && result != FONT_ERR_NO_CHAR)
            return result;
        penX = int32_t(int64_t(penX) + int64_t(advances[i]) * 65536);
    }
    return 0;
}

// Fills the off-screen bitmap with the background, or copies the device under it.
void PrepareBitmap(TextState& t, bool opaque)
{
    if (opaque) {
        HBRUSH brush = CreateSolidBrush(t.backgroundColour);
        RECT all { 0, 0, t.deviceWidth, t.deviceHeight };
        FillRect(t.drawDC, &all, brush);
        DeleteObject(brush);
        return;
    }
    // The device has no pixels left of or above 0, so the copy starts there and is moved within
    // the bitmap: an origin of -60 puts device column 0 at bitmap column 60.
    int32_t x0 = std::max<int32_t>(t.originX, 0), y0 = std::max<int32_t>(t.originY, 0);
    int32_t width = t.deviceWidth - x0, height = t.deviceHeight - y0;
    if (width > 0 && height > 0)
        BitBlt(t.drawDC, x0 - t.originX, y0 - t.originY, width, height, t.dc, x0, y0, SRCCOPY);
}

} // namespace

int32_t FontMgrExtTextOut(FontManagerHandle handle, int32_t x, int32_t y, uint32_t options, const RECT* rect,
    const char* text, int32_t count, const int32_t* advances)
{
    TextCall call(handle);
    if (!call.manager)
        return FONTMGR_ERR_MANAGER_HANDLE;
    ManagerRecord& m = *call.manager;
    TextState& t = m.text;
    int32_t error = call.error;
    t.drawn = 0;
    if (error || !text || count <= 0 || count > 0xFFFF || !t.dc || !t.drawDC || !UseSelection(m, &error))
        return error;

    UINT align = GetTextAlign(t.dc);
    // Turns y into the baseline. TA_BASELINE contains the TA_BOTTOM bit, so it has to be tested
    // first and as a whole. With ascent 18 and descent 4, y = 100 becomes 118 for top alignment
    // and 96 for bottom.
    if ((align & TA_BASELINE) != TA_BASELINE)
        y += (align & TA_BOTTOM) ? -t.scaled.descent : t.scaled.ascent;
    t.textColour = GetTextColor(t.dc);
    t.backgroundColour = GetBkColor(t.dc);

    std::vector<uint16_t> codes;
    MapBytesToCodes(text, count, codes);
    HBITMAP bitmap
        = CreateCompatibleBitmap(t.dc, std::max<int>(t.deviceWidth, 1), std::max<int>(t.deviceHeight, 1));
    if (!bitmap)
        return 0;
    HGDIOBJ oldBitmap = SelectObject(t.drawDC, bitmap);
    if (t.pen)
        DeleteObject(t.pen);
    t.pen = CreatePen(PS_SOLID, 1, t.textColour);
    HGDIOBJ oldPen = SelectObject(t.drawDC, t.pen);
    bool opaque = options & FONTMGR_TEXT_OPAQUE;

    // Right and centred text moves left by its drawn width or half of it: the string is drawn
    // again from there, so that what lies under it is the device's own.
    int32_t shift = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // The bitmap starts a margin left of the pen and above the line, so that tall lines and
        // right-aligned strings keep their tops and starts.
        t.originX = int16_t(std::clamp(x - shift - OriginMargin, -32768, 32767));
        t.originY = int16_t(std::clamp(y - t.scaled.ascent - OriginMargin, -32768, 32767));
        PrepareBitmap(t, opaque);
        t.drawn = 0;
        int32_t top = y - t.scaled.ascent - t.originY;
        // The x range starts inverted so that the characters set it, while the y range starts as
        // the full line height, so an opaque background covers the whole line.
        t.box[0] = 32767;
        t.box[1] = 0;
        t.box[2] = int16_t(std::clamp(top, -32768, 32767));
        t.box[3] = int16_t(std::clamp(top + t.scaled.height, -32768, 32767));
        error = DrawString(
            m, codes, int32_t(int64_t(x - shift) * 65536), int32_t(int64_t(y) * 65536), advances);
        if (error || !t.drawn || pass == 1)
            break;
        int32_t width = t.box[1] - t.box[0];
        // TA_CENTER contains the TA_RIGHT bit and is therefore tested first. A drawn width of 61
        // moves centred text by 30 and right-aligned text by 61.
        shift = (align & TA_CENTER) == TA_CENTER ? width / 2 : (align & TA_RIGHT) ? width : 0;
        if (!shift)
            break;
    }

    if (!error && t.drawn) {
        RECT box { t.box[0], t.box[2], t.box[1], t.box[3] };
        RECT limit { 0, 0, t.deviceWidth, t.deviceHeight };
        // The caller's rectangle replaces the device's clip here rather than being intersected
        // with it.
        if ((options & FONTMGR_TEXT_CLIPPED) && rect)
            limit = *rect;
        else if (t.hasClip)
            limit = t.clip;
        // Both limits are in device coordinates and are moved into the bitmap's, where the drawn
        // box already is.
        OffsetRect(&limit, -t.originX, -t.originY);
        RECT device { -t.originX, -t.originY, t.deviceWidth - t.originX, t.deviceHeight - t.originY };
        IntersectRect(&limit, &limit, &device);
        RECT copy;
        if (IntersectRect(&copy, &box, &limit))
            BitBlt(t.dc, copy.left + t.originX, copy.top + t.originY, copy.right - copy.left,
                copy.bottom - copy.top, t.drawDC, copy.left, copy.top, SRCCOPY);
    }
    // Pen and bitmap are deselected before either is deleted: the bitmap now, the pen at the next
    // drawing or in ReleaseText.
    SelectObject(t.drawDC, oldPen);
    SelectObject(t.drawDC, oldBitmap);
    DeleteObject(bitmap);
    return error;
}

int32_t FontMgrTextOut(FontManagerHandle handle, int32_t x, int32_t y, const char* text, int32_t count)
{
    HDC dc = nullptr;
    {
        Locked<ManagerRecord> manager(handle);
        if (!manager)
            return FONTMGR_ERR_MANAGER_HANDLE;
        dc = manager->text.dc;
    }
    // Without a device no option is set, and FontMgrExtTextOut then returns without drawing.
    uint32_t options = dc && GetBkMode(dc) == OPAQUE ? uint32_t(FONTMGR_TEXT_OPAQUE) : 0u;
    return FontMgrExtTextOut(handle, x, y, options, nullptr, text, count, nullptr);
}
