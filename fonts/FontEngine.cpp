// The engine's public operations: state checks, selection, information, output specs and the
// character, string and box operations.
#include "fonts/FontEngine.h"

#include "fonts/CachedChars.h"
#include "fonts/CharBitmapCache.h"
#include "fonts/CharOutlineBoxes.h"
#include "fonts/EngineContext.h"
#include "fonts/FixedMath.h"
#include "fonts/FontInstances.h"
#include "fonts/GlyphProgram.h"
#include "fonts/GlyphScaling.h"
#include "fonts/PfrReader.h"

#include <algorithm>

using namespace fontengine;

namespace {

// CanRender compares the whole state word with this value, so a render call is refused if one of
// the three flags is missing or any other bit is set.
constexpr uint16_t StateRendering = StateValid | StateSpecSet | StateFontSelected;

bool Valid(const FontEngineContext* context)
{
    // The top two bits are masked off and the other fourteen must equal StateValid exactly, so a
    // null context or a stray low bit fails the check.
    return context && (context->m_state & 0x3FFF) == StateValid;
}
bool CanInform(const FontEngineContext* context)
{
    // The spec flag is ignored, so information calls work before and after an output spec is set,
    // but a font must be selected.
    return context && (context->m_state & ~StateSpecSet) == (StateValid | StateFontSelected);
}
bool CanRender(const FontEngineContext* context)
{
    return context && context->m_state == StateRendering;
}

// Run after each change of font, style or spec. It returns 0 without wiring while the font or the
// spec is still missing, so the two can be set in either order and the later one does the wiring.
int WireIfSpecSet(FontEngineContext* context)
{
    if ((context->m_state & StateSpecSet) && (context->m_state & StateFontSelected))
        return WireOutput(context, context->m_spec.mode);
    return 0;
}

bool BitmapMode(const FontEngineContext* context)
{
    return context->m_spec.mode == FONT_MODE_BLACK || context->m_spec.mode == FONT_MODE_GRAY;
}

// Both limits count as inside.
bool Outside(int32_t v, int32_t low, int32_t high)
{
    return v < low || v > high;
}

// A horizontal line of text whose baseline the transform does not tilt.
bool UntiltedHorizontal(const FontEngineContext* context)
{
    // m_matrix[1] is what x adds to y, so when it is zero an advance along x cannot move the line
    // up or down.
    return !(context->m_physicalFlags & 1) && context->m_matrix[1] == 0;
}

// Draws one character and advances the pen. In the bitmap modes the pen position first picks one
// of four paths: skip, escapement only, full drawing, or drawing with a trimmed pixel box. Outline
// mode does no clip test. On an error from RenderChar, x and y keep their old values.
int MakeCharAt(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y)
{
    // RenderChar takes no position argument, so the pen has to be in the context before it is
    // called.
    context->m_penX = *x;
    context->m_penY = *y;
    int result;
    if (BitmapMode(context)) {
        const int32_t* limits = context->m_clipLimits;
        bool invisible = false;
        if (Outside(*y, limits[CLIP_OUT_Y_LOW], limits[CLIP_OUT_Y_HIGH])) {
            // No later character of such a line can come back into the y limits, so the character
            // is skipped without being run. The call succeeds and the pen stays where it is.
            if (UntiltedHorizontal(context))
                return 0;
            // On a tilted or vertical line later characters may still come into view, so this one
            // is run for its escapement although it is not drawn.
            invisible = true;
        }
        invisible = invisible || Outside(*x, limits[CLIP_OUT_X_LOW], limits[CLIP_OUT_X_HIGH]);
        // This path returns directly: MakeCachedChar is given x and y itself, and the pen update
        // at the end of this function is not reached.
        if (context->m_cacheInUse)
            return MakeCachedChar(context, code, x, y, !invisible);
        if (invisible) {
            result = RenderChar(context, code, true);
        } else if (!Outside(*x, limits[CLIP_IN_X_LOW], limits[CLIP_IN_X_HIGH])
            && !Outside(*y, limits[CLIP_IN_Y_LOW], limits[CLIP_IN_Y_HIGH])) {
            // Inside the inner limits the character needs no trimming, so the pixel box is used as
            // it stands.
            result = RenderChar(context, code, false);
        } else {
            // Partly visible: the pixel box is trimmed to the clip rectangle for this pen position.
            int16_t saved[4];
            std::copy_n(context->m_pixelBox, 4, saved);
            int shift = context->m_fixedShift;
            int16_t* box = context->m_pixelBox;
            // Each clip edge is turned into 16.16, made relative to the pen and shifted down to
            // the units of the pixel box; the low edges take the larger value and the high edges
            // the smaller. With a shift of 10, a clip xMax of 100 and a pen x of 90.5, the limit
            // is 9.5 pixels, or 9.5 * 64 = 608. The 64-bit difference and Clamp16 keep a distant
            // edge from wrapping round into the box.
            box[0] = std::max<int16_t>(box[0], Clamp16(((int64_t(context->m_clip[0]) << 16) - *x) >> shift));
            box[1] = std::max<int16_t>(box[1], Clamp16(((int64_t(context->m_clip[1]) << 16) - *y) >> shift));
            box[2] = std::min<int16_t>(box[2], Clamp16(((int64_t(context->m_clip[2]) << 16) - *x) >> shift));
            box[3] = std::min<int16_t>(box[3], Clamp16(((int64_t(context->m_clip[3]) << 16) - *y) >> shift));
            result = RenderChar(context, code, false);
            // The trimmed box fits this pen position only. It is put back before the result is
            // tested, so a failed character does not leave it behind.
            std::copy_n(saved, 4, context->m_pixelBox);
        }
    } else {
        result = RenderChar(context, code, false);
    }
    if (result)
        return result;
    *x = WrapAdd(*x, context->m_lastEscapementX);
    *y = WrapAdd(*y, context->m_lastEscapementY);
    return 0;
}

// Advances the pen without drawing. The clip limits are not looked at, so the result does not
// depend on where the pen stands. A cached entry supplies the escapement without running the
// glyph; entry 0 means not found and falls through to RenderChar.
int EscapementAt(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y)
{
    if (context->m_cacheInUse) {
        uint32_t entry = FindCachedChar(context->m_pCache, context->m_currentFont, code);
        if (entry) {
            const CacheEntry* e = EntryAt(context->m_pCache, entry);
            *x = WrapAdd(*x, e->escapementX);
            *y = WrapAdd(*y, e->escapementY);
            return 0;
        }
    }
    int result = RenderChar(context, code, true);
    if (result)
        return result;
    *x = WrapAdd(*x, context->m_lastEscapementX);
    *y = WrapAdd(*y, context->m_lastEscapementY);
    return 0;
}

// Common loop of the drawing and measuring string calls; render chooses between MakeCharAt and
// EscapementAt. If a character fails, the loop stops and the pen keeps the advance of the
// characters before it.
int RunString(FontEngineContext* context, uint16_t flags, uint16_t length, const void* codes, int32_t* x,
    int32_t* y, bool render)
{
    if (!CanRender(context) || !codes || !x || !y)
        return FONT_ERR_CONTEXT;
    // The same test as in MakeCharAt, made once for the whole string: a line outside the y limits
    // returns before any code is read, with the pen unmoved.
    if (render && BitmapMode(context) && UntiltedHorizontal(context)
        && Outside(*y, context->m_clipLimits[CLIP_OUT_Y_LOW], context->m_clipLimits[CLIP_OUT_Y_HIGH]))
        return 0;
    auto* narrow = static_cast<const uint8_t*>(codes);
    auto* wide = static_cast<const uint16_t*>(codes);
    for (uint32_t i = 0; length == 0 || i < length; ++i) {
        uint16_t code = (flags & FONT_STRING_WIDE) ? wide[i] : narrow[i];
        // A 0 code ends the string only when no length was given; with a length it is handled like
        // any other code.
        if (length == 0 && code == 0)
            break;
        int result = render ? MakeCharAt(context, code, x, y) : EscapementAt(context, code, x, y);
        if (result)
            return result;
        // Adds one half and clears the fraction, so halves go up: 1.5 (0x18000) becomes 2.0 and
        // -1.5 becomes -1.0. Rounding after each character means the next one starts from the
        // rounded pen, and the sum is formed in 64 bits so that it cannot overflow.
        if (flags & FONT_STRING_ROUND_X)
            *x = int32_t((int64_t(*x) + 0x8000) & ~int64_t(0xFFFF));
        if (flags & FONT_STRING_ROUND_Y)
            *y = int32_t((int64_t(*y) + 0x8000) & ~int64_t(0xFFFF));
        // A string without a terminator is cut off after 65536 characters.
        if (length == 0 && i == 0xFFFF)
            break;
    }
    return 0;
}

} // namespace

// The return value is 0 even when no cache was built; the caller has to look at the stored
// reference. With a null engineReference the work buffer is not touched.
int FontEngineStart(void** engineReference, void* workBuffer, uint32_t size)
{
    if (engineReference)
        *engineReference = CreateCharBitmapCache(workBuffer, size);
    return 0;
}

int FontEngineSetCacheParams(FontEngineContext* context, int16_t enabled, int16_t minimumEntries,
    int16_t inkPolarity, int16_t rowAlignment, int16_t rowOrder)
{
    if (!Valid(context))
        return FONT_ERR_CONTEXT;
    // Without a cache the parameters are dropped and the call still succeeds.
    if (context->m_pCache)
        SetCacheParams(context->m_pCache, enabled, minimumEntries, inkPolarity, rowAlignment, rowOrder);
    return 0;
}

int FontEngineOpen(FontEngineContext** context, void* engineReference, int16_t pointCapacity,
    int16_t sourceCount, const FontSource* sources, FontMemoryProc memory, void* engineUser)
{
    return OpenEngine(context, engineReference, pointCapacity, sourceCount, sources, memory, engineUser);
}

int FontEngineOpenSource(FontEngineContext** context, void* engineReference, int16_t pointCapacity,
    FontReadProc read, FontMemoryProc memory, void* engineUser)
{
    // This source lives on the stack, so a pointer to it must not be kept beyond the OpenEngine
    // call.
    FontSource source {};
    source.kind = FONT_SOURCE_READ;
    source.read = read;
    return OpenEngine(context, engineReference, pointCapacity, 1, &source, memory, engineUser);
}

// Only reports whether the context is valid. It changes nothing in the context and releases
// nothing.
int FontEngineClose(FontEngineContext* context)
{
    return Valid(context) ? 0 : FONT_ERR_CONTEXT;
}

int FontEngineSelectSource(FontEngineContext* context, int16_t index)
{
    if (!Valid(context))
        return FONT_ERR_CONTEXT;
    if (index >= int16_t(context->m_sourceCount))
        return FONT_ERR_SOURCE;
    // Any negative index is stored as -1, meaning all sources. A bad index has already returned,
    // leaving the old selection in force.
    context->m_selectedSource = index < 0 ? int16_t(-1) : index;
    // Font numbers are counted within the selected source, so the earlier font choice is dropped
    // and rendering is refused until a font is selected again.
    context->m_state &= uint16_t(~StateFontSelected);
    return 0;
}

uint16_t FontEngineFontCount(FontEngineContext* context)
{
    if (!Valid(context))
        return 0;
    if (context->m_selectedSource < 0)
        return context->m_logicalCount;
    return SourceLogicalCount(context, context->m_selectedSource);
}

int FontEngineSelectFont(FontEngineContext* context, uint16_t number)
{
    if (!Valid(context))
        return FONT_ERR_CONTEXT;
    // The number is compared with the count over all sources even when one source is selected.
    // With sources of 3 and 5 logical fonts and the second selected, number 2 becomes global font
    // 3 + 2 = 5, number 6 is out of range, and numbers from 8 up are instance ids.
    if (number < context->m_logicalCount) {
        uint16_t global = number;
        if (context->m_selectedSource >= 0) {
            if (number >= SourceLogicalCount(context, context->m_selectedSource))
                return FONT_ERR_FONT_NUMBER;
            global = uint16_t(number + Source(context, context->m_selectedSource)->firstLogical);
        }
        int result = LoadLogicalFont(context, global);
        if (result)
            return result;
        // The selection is recorded only after the load has succeeded. An instance index of -1
        // marks a plain logical font, and the font's own style replaces one set earlier, so
        // FontEngineSetStyle has to follow the selection.
        context->m_currentFont = global;
        context->m_currentInstance = -1;
        context->m_style = context->m_logicalStyle;
    } else {
        int result = SelectInstance(context, number);
        if (result)
            return result;
    }
    // WireIfSpecSet tests this flag, so it must be set first.
    context->m_state |= StateFontSelected;
    return WireIfSpecSet(context);
}

int FontEngineCreateInstance(
    FontEngineContext* context, const char* fontName, uint16_t emSize, const FontStyle* style, uint16_t* id)
{
    if (!Valid(context) || !style)
        return FONT_ERR_CONTEXT;
    return CreateInstance(context, fontName, emSize, *style, id);
}

int FontEngineDeleteInstance(FontEngineContext* context, uint16_t id)
{
    if (!Valid(context))
        return FONT_ERR_CONTEXT;
    return DeleteInstance(context, id);
}

// An invalid context also gives 0 and cannot be told apart from a context without instances.
uint16_t FontEngineInstanceCount(FontEngineContext* context)
{
    return Valid(context) ? context->m_instanceCount : 0;
}

// Collects everything in local values and stores them at the end, so a failed call leaves the
// caller's variables alone. Each of the three outputs may be null.
int FontEngineGetFontInfo(
    FontEngineContext* context, uint16_t* referenceNumber, FontInfo* info, FontStyle* style)
{
    if (!CanInform(context))
        return FONT_ERR_CONTEXT;
    bool instance = context->m_currentInstance >= 0;
    // The font is loaded again because the pointers handed out below refer to whatever font data
    // is loaded at this moment.
    int result = instance ? LoadInstanceFont(context) : LoadLogicalFont(context, context->m_currentFont);
    if (result)
        return result;
    const FontStyle& current = context->m_style;
    FontInfo out {};
    out.outlineResolution = context->m_outlineResolution;
    out.metricsResolution = context->m_metricsResolution;
    out.auxData = context->m_pPhysicalRecord + context->m_auxOffset;
    out.auxSize = context->m_auxSize;
    out.blueValues = At<int16_t>(context, context->m_blueValues);
    out.blueValueCount = context->m_blueCount;
    out.blueFuzz = context->m_blueFuzz;
    out.blueScale = context->m_blueScale;
    out.verticalStem = context->m_verticalStem;
    out.horizontalStem = context->m_horizontalStem;
    out.fontName = CurrentFontName(context);
    int32_t box[4]
        = { context->m_fontBox[0], context->m_fontBox[1], context->m_fontBox[2], context->m_fontBox[3] };
    out.charCount = context->m_charCount;
    if (instance) {
        const InstanceSlot& slot = *Slot(context, context->m_currentInstance);
        std::copy_n(slot.box, 4, box);
        out.charCount = slot.charCount;
    }
    uint16_t reference = context->m_referenceNumber;
    // With a single source selected the number stays relative to that source, except for
    // instances, which get the source's first logical number added in either case.
    if (instance || context->m_selectedSource < 0)
        reference = uint16_t(reference + Source(context, context->m_physicalSource)->firstLogical);

    if (current.styleKind == FONT_STYLE_STROKED || current.styleKind == FONT_STYLE_EMBOLDENED) {
        int32_t t = current.thickness;
        int64_t c;
        if (current.styleKind == FONT_STYLE_STROKED) {
            out.verticalStem = out.horizontalStem = uint16_t(t);
            c = current.miterLimit;
        } else {
            out.verticalStem = uint16_t(out.verticalStem + t);
            out.horizontalStem = uint16_t(out.horizontalStem + t);
            c = 0x40000;
        }
        // Each side of the box grows by t * (c + 1) / 2, rounded up, with c in 16.16. Emboldening
        // by 20 with the fixed c of 4.0 gives 20 * 5 / 2 = 50; by 21 it gives 52.5, so 53.
        int32_t d = int32_t((int64_t(t) * (c + 0x10000) + 0x1FFFF) >> 17);
        box[0] -= d;
        box[1] -= d;
        box[2] += d;
        box[3] += d;
        const int16_t* blues = At<int16_t>(context, context->m_blueValues);
        int16_t* work = At<int16_t>(context, context->m_blueWork);
        // The first two blue values stay and the later ones move up by the thickness. The result
        // goes into a separate work array, so the font's own values are unchanged and repeated
        // calls do not add the thickness twice.
        for (int i = 0; i < context->m_blueCount; ++i)
            work[i] = i >= 2 ? Clamp16(blues[i] + t) : blues[i];
        out.blueValues = work;
    }
    out.xMin = Clamp16(box[0]);
    out.yMin = Clamp16(box[1]);
    out.xMax = Clamp16(box[2]);
    out.yMax = Clamp16(box[3]);
    if (referenceNumber)
        *referenceNumber = reference;
    if (info)
        *info = out;
    if (style)
        *style = current;
    return 0;
}

int FontEngineEnumChars(FontEngineContext* context, FontEnumProc callback)
{
    if (!CanInform(context) || !callback)
        return FONT_ERR_CONTEXT;
    if (context->m_currentInstance >= 0) {
        int slot = context->m_currentInstance;
        // FindNextCode moves found on to the next code present, and the loop resumes after it, so
        // gaps are not walked one by one. The counter is 32 bits wide because a 16-bit one would
        // wrap from 0xFFFF to 0 and never end.
        for (uint32_t code = 0; code <= 0xFFFF; ++code) {
            uint16_t found = uint16_t(code);
            const uint8_t* record;
            int result = FindNextCode(context, slot, &found, &record);
            // -2 is the normal end of the codes; positive results are errors and are passed on.
            if (result == -2)
                return 0;
            if (result > 0)
                return result;
            if (callback(context, found, context->m_userValue))
                return FONT_ERR_STOPPED;
            code = found;
        }
        return 0;
    }
    // Kept in a local so that the enumeration stays with this font even if the callback selects
    // another.
    uint16_t font = context->m_currentFont;
    int result = LoadLogicalFont(context, font);
    for (uint32_t i = 0; !result && i < context->m_charCount; ++i) {
        if (callback(context, CharRecordCode(context, i), context->m_userValue))
            return FONT_ERR_STOPPED;
        // The callback receives the context and may load another font through it, so this one is
        // loaded again before its next record and character count are read.
        result = LoadLogicalFont(context, font);
    }
    return result;
}

// Measures characters by wiring the engine for box output at one output unit per outline unit,
// then puts the caller's style, spec and state back. done counts the boxes filled, also when a
// later character fails.
int fontengine::GetCharOutlineBoxes(
    FontEngineContext* context, const uint16_t* codes, size_t count, int16_t (*boxes)[6], size_t* done)
{
    *done = 0;
    if (!CanInform(context))
        return FONT_ERR_CONTEXT;
    int result = context->m_currentInstance >= 0 ? LoadInstanceFont(context)
                                                 : LoadLogicalFont(context, context->m_currentFont);
    if (result)
        return result;
    FontStyle savedStyle = context->m_style;
    FontOutputSpec savedSpec = context->m_spec;
    uint16_t savedState = context->m_state;
    // The matrix is in output units per em, so using the font's units per em as the scale, with an
    // identity style matrix, makes the results come out in outline units.
    int32_t resolution = int32_t(context->m_outlineResolution) << 16;
    context->m_style.matrix[0] = context->m_style.matrix[3] = 0x10000;
    context->m_style.matrix[1] = context->m_style.matrix[2] = 0;
    context->m_spec.mode = FONT_MODE_BOX;
    context->m_spec.matrix[0] = context->m_spec.matrix[3] = resolution;
    context->m_spec.matrix[1] = context->m_spec.matrix[2] = 0;
    // WireOutput is called directly because the caller may not have set a spec, in which case
    // WireIfSpecSet would do nothing.
    result = WireOutput(context, FONT_MODE_BOX);
    for (size_t i = 0; !result && i < count; ++i) {
        result = RenderChar(context, codes[i], false);
        if (result)
            break;
        // Rounds sub-pixel units to whole ones. With 3 sub-pixel bits and a half pixel of 4, the
        // value 20 (2.5) gives 24 >> 3 = 3.
        auto round = [context](int16_t v) {
            return int16_t((int32_t(v) + context->m_halfPixel) >> context->m_subPixelBits);
        };
        int16_t* box = boxes[i];
        box[0] = int16_t((int64_t(context->m_lastEscapementX) + 0x8000) >> 16);
        box[1] = int16_t((int64_t(context->m_lastEscapementY) + 0x8000) >> 16);
        box[2] = round(context->m_box.xMin);
        box[3] = round(context->m_box.yMin);
        box[4] = round(context->m_box.xMax);
        box[5] = round(context->m_box.yMax);
        *done = i + 1;
    }
    // Failures leave the loop by break rather than return, so this restoring step is reached
    // whenever the saved values were taken.
    context->m_style = savedStyle;
    context->m_spec = savedSpec;
    context->m_state = savedState;
    int wired = WireIfSpecSet(context);
    // The character's error takes precedence over one from wiring the old spec again.
    return result ? result : wired;
}

int FontEngineGetCharOutlineBox(FontEngineContext* context, uint16_t code, int16_t box[6])
{
    if (!CanInform(context) || !box)
        return FONT_ERR_CONTEXT;
    size_t done;
    return GetCharOutlineBoxes(context, &code, 1, reinterpret_cast<int16_t(*)[6]>(box), &done);
}

int FontEngineSetStyle(FontEngineContext* context, const FontStyle* style)
{
    if (!CanInform(context) || !style)
        return FONT_ERR_CONTEXT;
    // Both checks come before the style is stored, so a refused style leaves the old one in force.
    // The line join is tested for stroked styles only.
    if (style->styleKind > FONT_STYLE_EMBOLDENED)
        return FONT_ERR_STYLE;
    if (style->styleKind == FONT_STYLE_STROKED && style->lineJoin > 2)
        return FONT_ERR_JOIN;
    context->m_style = *style;
    int result = WireIfSpecSet(context);
    // Cache lookups pass the font number and code but not the style, so images made under the old
    // style must go. This happens even if the wiring failed.
    if (context->m_pCache)
        EmptyCharBitmapCache(context->m_pCache, uint8_t(context->m_bitsPerPixel));
    return result;
}

int FontEngineSetOutputSpec(FontEngineContext* context, const FontOutputSpec* spec)
{
    if (!Valid(context) || !spec)
        return FONT_ERR_CONTEXT;
    // The spec is copied because the mode may be changed below; a refused spec leaves the previous
    // one in force.
    FontOutputSpec accepted = *spec;
    if (accepted.mode == FONT_MODE_GRAY) {
        if (accepted.grayBits < 1 || accepted.grayBits > 8)
            return FONT_ERR_GRAY_BITS;
        // One bit per pixel has no intermediate levels, so output runs as FONT_MODE_BLACK from
        // here on and the gray callback is not used.
        if (accepted.grayBits == 1)
            accepted.mode = FONT_MODE_BLACK;
    } else if (accepted.mode != FONT_MODE_BLACK && accepted.mode != FONT_MODE_OUTLINE) {
        // FONT_MODE_BOX is refused too; the engine wires it only for its own box measurements.
        return FONT_ERR_MODE;
    }
    context->m_spec = accepted;
    context->m_state |= StateSpecSet;
    return WireIfSpecSet(context);
}

int FontEngineMakeChar(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y)
{
    if (!CanRender(context) || !x || !y)
        return FONT_ERR_CONTEXT;
    return MakeCharAt(context, code, x, y);
}

int FontEngineGetEscapement(FontEngineContext* context, uint16_t code, int32_t* x, int32_t* y)
{
    if (!CanRender(context) || !x || !y)
        return FONT_ERR_CONTEXT;
    return EscapementAt(context, code, x, y);
}

int FontEngineMakeString(
    FontEngineContext* context, uint16_t flags, uint16_t length, const void* codes, int32_t* x, int32_t* y)
{
    return RunString(context, flags, length, codes, x, y, true);
}

int FontEngineGetStringEscapement(
    FontEngineContext* context, uint16_t flags, uint16_t length, const void* codes, int32_t* x, int32_t* y)
{
    return RunString(context, flags, length, codes, x, y, false);
}

int FontEngineTransformVector(FontEngineContext* context, int32_t x, int32_t y, int32_t* xOut, int32_t* yOut)
{
    if (!CanRender(context))
        return FONT_ERR_CONTEXT;
    int32_t r = context->m_outlineResolution;
    int32_t m[4];
    // The matrix in force is per em, so each entry is divided by the units per em, adding half the
    // divisor first. For 12.0 units per em and a resolution of 1000, 786432 becomes 786, and x =
    // 500.0 then maps to 393000, about 5.997 instead of 6.0.
    for (int i = 0; i < 4; ++i)
        m[i] = int32_t((int64_t(context->m_matrix[i]) + r / 2) / r);
    if (xOut)
        *xOut = WrapAdd(Mul16(x, m[0]), Mul16(y, m[2]));
    if (yOut)
        *yOut = WrapAdd(Mul16(x, m[1]), Mul16(y, m[3]));
    return 0;
}

int FontEngineGetCharBitmapBox(FontEngineContext* context, uint16_t code, int32_t box[4])
{
    if (!CanRender(context) || !box)
        return FONT_ERR_CONTEXT;
    // Box output replaces the caller's mode for this one character; m_spec is not changed, so its
    // mode can be wired again afterwards.
    int result = WireOutput(context, FONT_MODE_BOX);
    if (!result)
        result = RenderChar(context, code, false);
    if (!result) {
        int shift = context->m_fixedShift;
        // Brings the box to 16.16. It multiplies rather than shifts because coordinates can be
        // negative, and shifting a negative value left is undefined before C++20.
        box[0] = context->m_box.xMin * (1 << shift);
        box[1] = context->m_box.yMin * (1 << shift);
        box[2] = context->m_box.xMax * (1 << shift);
        box[3] = context->m_box.yMax * (1 << shift);
    }
    // Runs after a failure as well, or the next drawing call would find the engine still wired for
    // boxes.
    int wired = WireOutput(context, context->m_spec.mode);
    return result ? result : wired;
}
